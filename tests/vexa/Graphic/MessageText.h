/*
 * Turns render messages into short texts, so that a test can compare a frame's queue with a plain
 * list of strings. MessageTexts walks the queue and calls MessageText on each entry, which picks
 * the concrete struct by the type field and prints the message's kind with a few of its fields.
 * What is not printed is not compared: two messages that differ only in such a field give the same
 * line.
 */
#pragma once
// Render messages as short lines of text, for readable expectations.

#include "vexa/Auxiliary/String.h"
#include "vexa/FrameWork/Windows/RENDERFRAME.h"
#include "vexa/Graphic/RenderMessage.h"

#include <string>
#include <vector>

namespace vexatest
{

// The type field must match the real struct, because the casts are static and unchecked. A new
// message type needs a case here, or it comes out as "?".
inline std::string MessageText(const Vexa::RenderMessage::Base& m)
{
    namespace RM = Vexa::RenderMessage;
    auto name = [](const Vexa::mstring& s) { return Vexa::String::ToSJIS(s); };
    // Enumerations and small integers are printed as plain numbers. A float would come out with
    // six decimals, such as 0.500000, which is why float fields are cast to int first.
    auto num = [](auto v) { return std::to_string(v); };
    switch (m.type)
    {
    case RM::MESSAGETYPE_SCREENCHANGE:
        return "ScreenChange " + num(static_cast<const RM::ScreenChange&>(m).mode.mode);
    case RM::MESSAGETYPE_REGISTSURFACE:
    {
        // Name, width x height and the format's number, as in "RegistSurface name 96x72 format";
        // the format is not translated into a word.
        const auto& r = static_cast<const RM::RegistSurface&>(m);
        return "RegistSurface " + name(r.name) + " " + num(r.size.w) + "x" + num(r.size.h) + " " +
               num(r.format);
    }
    case RM::MESSAGETYPE_REGISTTEXTURE:
        return "RegistTexture " + name(static_cast<const RM::RegistTexture&>(m).name);
    case RM::MESSAGETYPE_REGISTRTTEXTURE:
    {
        const auto& r = static_cast<const RM::RegistRTTexture&>(m);
        return "RegistRTTexture " + name(r.name) + " " + num(r.size.w) + "x" + num(r.size.h) + " " +
               num(r.format);
    }
    case RM::MESSAGETYPE_REGISTVERTEX:
    {
        const auto& r = static_cast<const RM::RegistVertex&>(m);
        return "RegistVertex " + name(r.name) + " " + num(r.format);
    }
    case RM::MESSAGETYPE_REGISTINDEX:
    {
        const auto& r = static_cast<const RM::RegistIndex&>(m);
        // Shows the size of one index, not how many there are or what they hold.
        return "RegistIndex " + name(r.name) + " " + num(r.indexSize);
    }
    case RM::MESSAGETYPE_REGISTVERTEXSHADER:
        return "RegistVertexShader " + name(static_cast<const RM::RegistVertexShader&>(m).name);
    case RM::MESSAGETYPE_REGISTVERTEXDECLARATION:
        return "RegistVertexDeclaration " + name(static_cast<const RM::RegistVertexDeclaration&>(m).name);
    case RM::MESSAGETYPE_REGISTPIXELSHADER:
        return "RegistPixelShader " + name(static_cast<const RM::RegistPixelShader&>(m).name);
    case RM::MESSAGETYPE_DELETESURFACE:
        return "DeleteSurface " + name(static_cast<const RM::DeleteSurface&>(m).name);
    case RM::MESSAGETYPE_DELETETEXTURE:
        return "DeleteTexture " + name(static_cast<const RM::DeleteTexture&>(m).name);
    case RM::MESSAGETYPE_DELETEVERTEX:
        return "DeleteVertex " + name(static_cast<const RM::DeleteVertex&>(m).name);
    case RM::MESSAGETYPE_DELETEINDEX:
        return "DeleteIndex " + name(static_cast<const RM::DeleteIndex&>(m).name);
    case RM::MESSAGETYPE_DELETEVERTEXSHADER:
        return "DeleteVertexShader " + name(static_cast<const RM::DeleteVertexShader&>(m).name);
    case RM::MESSAGETYPE_DELETEVERTEXDECLARATION:
        return "DeleteVertexDeclaration " + name(static_cast<const RM::DeleteVertexDeclaration&>(m).name);
    case RM::MESSAGETYPE_DELETEPIXELSHADER:
        return "DeletePixelShader " + name(static_cast<const RM::DeletePixelShader&>(m).name);
    case RM::MESSAGETYPE_CLEARCOLOR:
    {
        // The channels are printed by member name, red first, whatever their order inside the
        // struct.
        const auto& c = static_cast<const RM::ClearColor&>(m).color;
        return "ClearColor " + num(c.r) + " " + num(c.g) + " " + num(c.b);
    }
    case RM::MESSAGETYPE_CLEARZ:
        // The depth is shown in hundredths and cut, not rounded: 1.0 gives "ClearZ 100", 0.5 gives
        // 50 and a depth of 0.999 gives 99.
        return "ClearZ " + num(static_cast<int>(static_cast<const RM::ClearZ&>(m).depth * 100));
    case RM::MESSAGETYPE_UNSETTEXTURE:
        return "UnsetTexture " + num(static_cast<const RM::UnsetTexture&>(m).stage);
    case RM::MESSAGETYPE_RESETRENDERTARGET:
        return "ResetRenderTarget " + num(static_cast<const RM::ResetRenderTarget&>(m).which);
    case RM::MESSAGETYPE_SETRENDERTARGET:
    {
        const auto& r = static_cast<const RM::SetRenderTarget&>(m);
        return "SetRenderTarget " + name(r.name) + " " + num(r.source) + " " + num(r.target);
    }
    case RM::MESSAGETYPE_SETTEXTURE:
    {
        const auto& r = static_cast<const RM::SetTexture&>(m);
        return "SetTexture " + name(r.name) + " " + num(r.stage);
    }
    case RM::MESSAGETYPE_SETVERTEX:
    {
        const auto& r = static_cast<const RM::SetVertex&>(m);
        return "SetVertex " + name(r.name) + " " + num(r.stream);
    }
    case RM::MESSAGETYPE_SETINDEX:
        return "SetIndex " + name(static_cast<const RM::SetIndex&>(m).name);
    case RM::MESSAGETYPE_SETVERTEXSHADER:
        return "SetVertexShader " + name(static_cast<const RM::SetVertexShader&>(m).name);
    case RM::MESSAGETYPE_SETPIXELSHADER:
        return "SetPixelShader " + name(static_cast<const RM::SetPixelShader&>(m).name);
    case RM::MESSAGETYPE_SETVERTEXDECLARATION:
        return "SetVertexDeclaration " + name(static_cast<const RM::SetVertexDeclaration&>(m).name);
    case RM::MESSAGETYPE_SETVERTEXSHADERCONSTF:
    {
        const auto& r = static_cast<const RM::SetVertexShaderConstF&>(m);
        // Only the first component is shown, cut to a whole number. Constants that a test must
        // tell apart have to differ there: 0.25 and 0.75 both read 0.
        return "SetVertexShaderConstF " + num(r.reg) + " " + num(static_cast<int>(r.value[0]));
    }
    case RM::MESSAGETYPE_SETVIEWPORT:
    {
        // The depth range is cut to whole numbers, so the usual 0 to 1 reads "0 1", but a maximum
        // of 0.5 reads 0.
        const auto& r = static_cast<const RM::SetViewPort&>(m);
        return "SetViewPort " + num(r.rect.x) + " " + num(r.rect.y) + " " + num(r.rect.w) + " " +
               num(r.rect.h) + " " + num(static_cast<int>(r.minZ)) + " " + num(static_cast<int>(r.maxZ));
    }
    case RM::MESSAGETYPE_SETRENDERSTATE:
    {
        const auto& r = static_cast<const RM::SetRenderState&>(m);
        // State and value are bare numbers, so an expectation has to give the numeric value of the
        // constant.
        return "SetRenderState " + num(r.state) + " " + num(r.value);
    }
    case RM::MESSAGETYPE_SETSAMPLERSTATE:
    {
        const auto& r = static_cast<const RM::SetSamplerState&>(m);
        return "SetSamplerState " + num(r.stage) + " " + num(r.state) + " " + num(r.value);
    }
    case RM::MESSAGETYPE_DRAWPRIMITIVE:
        // No arguments are shown for this draw or the next, so a test can check only that it
        // happened and where it stands in the queue.
        return "DrawPrimitive";
    case RM::MESSAGETYPE_DRAWPRIMITIVEUP:
        return "DrawPrimitiveUP";
    case RM::MESSAGETYPE_DRAWINDEXEDPRIMITIVE:
    {
        const auto& r = static_cast<const RM::DrawIndexedPrimitive&>(m);
        // The order of the numbers matters when writing an expectation. Four vertices drawn as two
        // triangles from the first index end in "4 0 2".
        return "DrawIndexedPrimitive " + num(r.primitive) + " " + num(r.baseVertex) + " " + num(r.minIndex) +
               " " + num(r.vertexCount) + " " + num(r.startIndex) + " " + num(r.primitiveCount);
    }
    case RM::MESSAGETYPE_DRAWINDEXEDPRIMITIVEUP:
    {
        const auto& r = static_cast<const RM::DrawIndexedPrimitiveUP&>(m);
        // The arrays appear by size alone, so different vertices of equal number read the same.
        return "DrawIndexedPrimitiveUP " + num(r.primitive) + " " + num(r.vertexCount) + " " +
               num(r.vertices.size()) + " " + num(r.stride) + " " + num(r.primitiveCount) + " " +
               num(r.indices.size()) + " " + num(r.indexSize);
    }
    case RM::MESSAGETYPE_COPYSURFACE:
        return "CopySurface " + name(static_cast<const RM::CopySurface&>(m).name);
    case RM::MESSAGETYPE_GETVIDEOINFO:
        return "GetVideoInfo";
    }
    // Reached for a type without a case above. The mark makes the comparison fail visibly and
    // leaves the other lines readable.
    return "?";
}

// Passing the number of messages already queued as from shows only those added later. A start at
// or beyond the end gives an empty list. The message pointers must not be null, since each one is
// dereferenced.
inline std::vector<std::string> MessageTexts(const Vexa::RENDERFRAME& frame, std::size_t from = 0)
{
    std::vector<std::string> lines;
    for (std::size_t i = from; i < frame.messages.size(); ++i)
        lines.push_back(MessageText(*frame.messages[i]));
    return lines;
}

} // namespace vexatest

/*
 * Takes a model from file to drawable layers in steps that move on only when IsLoading is called.
 * When the storage load ends, OnLoad registers the geometry with the global graphics object under
 * names derived from the file name, and keeps those names in the model data. The names are the
 * sole link to the buffers: GetLayerInfo wraps them in handles for drawing, and OnRelease deletes
 * by them. Textures can start only after the model, since its clips say which images to load.
 */
#include "vexa/Graphic/CModelFile.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/LoadLWO.h"

namespace Vexa
{

namespace
{

// Layer 0 of "a.lwo" gives "a.lwo:layer0"; its group 2 then becomes "a.lwo:layer0:Prim2" and that
// group's coordinates "a.lwo:layer0:Prim2:ColorUV". The file name in front keeps the buffers of
// different models apart.
mstring LayerName(const mstring& file, std::size_t layer)
{
    return file + String::FromASCII(":layer") + String::FromInt(static_cast<int>(layer));
}

} // namespace

void CModelFile::_CModelFile::OnLoad(const boost::shared_ptr<StorageFunction::IReturnParam>& result,
                                     MODELDATA& info)
{
    // A null result or one of another type gives null here, and info then stays as it was passed
    // in.
    const auto* loaded = dynamic_cast<const LoadLWOReturn*>(result.get());
    if (!loaded)
        return;
    // Without a graphics object the names and counts are still filled in, but no buffer is
    // registered.
    CGraphic* graphic = GlobalPointer<CGraphic>::GetGlobalPointer();
    const mstring name = GetFileName();
    for (std::size_t i = 0; i < loaded->layers.size(); ++i)
    {
        const LoadLWOReturn::LAYER& in = loaded->layers[i];
        MODELDATA::LAYER layer;
        const mstring stem = LayerName(name, i);
        layer.pointName = stem + String::FromASCII(":point");
        layer.normalName = stem + String::FromASCII(":normal");
        layer.vertexCount = in.vertexCount;
        if (graphic && in.points)
            graphic->RegistVertex(layer.pointName, in.points, VERTEXFORMAT_XYZ);
        if (graphic && in.normals)
            graphic->RegistVertex(layer.normalName, in.normals, VERTEXFORMAT_NORMAL);
        for (std::size_t j = 0; j < in.groups.size(); ++j)
        {
            const LoadLWOReturn::PRIM& group = in.groups[j];
            MODELDATA::PRIM part;
            part.indexName = stem + String::FromASCII(":Prim") + String::FromInt(static_cast<int>(j));
            // The index data is sized in bytes: 600 bytes of 2-byte indices make 300, which the
            // model drawing divides by 3 into 100 triangles. A group without index data counts 0.
            part.indexCount = group.index ? static_cast<int>(group.index->size()) / in.indexSize : 0;
            part.surface = group.surface;
            if (graphic && group.index)
                graphic->RegistIndex(part.indexName, group.index, in.indexSize);
            // For a group without coordinates the name stays empty, which GetLayerInfo and
            // OnRelease both take to mean that there is no such buffer.
            if (group.uv)
            {
                part.colorUVName = part.indexName + String::FromASCII(":ColorUV");
                if (graphic)
                    graphic->RegistVertex(part.colorUVName, group.uv, VERTEXFORMAT_TEX1);
            }
            layer.parts.push_back(part);
        }
        info.layers.push_back(layer);
    }
    info.surfaces = loaded->surfaces;
    info.clips = loaded->clips;
}

void CModelFile::_CModelFile::OnRelease(const mstring&)
{
    CGraphic* graphic = GlobalPointer<CGraphic>::GetGlobalPointer();
    if (!graphic)
        return;
    // The names are read from the model data, so that data must still be intact when this runs.
    for (const MODELDATA::LAYER& layer : GetInfo().layers)
    {
        if (!layer.pointName.empty())
            graphic->DeleteVertex(layer.pointName);
        if (!layer.normalName.empty())
            graphic->DeleteVertex(layer.normalName);
        for (const MODELDATA::PRIM& part : layer.parts)
        {
            if (!part.indexName.empty())
                graphic->DeleteIndex(part.indexName);
            if (!part.colorUVName.empty())
                graphic->DeleteVertex(part.colorUVName);
        }
    }
}

CModelFile::~CModelFile()
{
    // An exception leaving a destructor would end the program, so a CException from the release is
    // logged instead.
    try
    {
        m_Model.Release();
        m_Textures.clear();
    }
    catch (const CException& e)
    {
        LogException(e);
    }
    m_State = STATE_NONE;
}

bool CModelFile::LoadFile(const mstring& fileName)
{
    // The old model and its textures go first. Textures are keyed by clip index, so one left over
    // could be picked up by a surface of the new model.
    m_Model.Release();
    m_Textures.clear();
    m_State = STATE_NONE;
    m_Model.LoadFile(fileName);
    // The state has to be set before IsLoading, which does nothing in STATE_NONE. That call may
    // already finish both steps, and LoadFile then returns false.
    m_State = STATE_MODEL_LOADING;
    return IsLoading();
}

// Both steps are tried in one call, so a model whose files are all in can go straight to
// STATE_READY. False also comes back in STATE_NONE, so it takes GetState to tell whether the model
// can be drawn.
bool CModelFile::IsLoading()
{
    if (m_State == STATE_MODEL_LOADING)
    {
        if (m_Model.IsLoading())
            return true;
        // The clip images are looked for beside the model, whatever folder the model stored.
        const mstring folder = String::GetDirectory(m_Model.GetFileName());
        for (const MODELDATA::CLIP& clip : GetInfo().clips)
        {
            // For the model "chara/hero.lwo", a clip stored as "work/body.png" is loaded from
            // "chara/body.png"; a model without a folder gives just "body.png".
            const mstring base = String::GetFileName(clip.fileName);
            m_Textures[clip.index].LoadFile(folder.empty() ? base : folder + String::FromASCII("/") + base);
        }
        m_State = STATE_TEXTURES_LOADING;
    }
    if (m_State == STATE_TEXTURES_LOADING)
    {
        for (auto& [index, texture] : m_Textures)
            if (texture.IsLoading())
                return true;
        m_State = STATE_READY;
    }
    return false;
}

void CModelFile::GetLayerInfo(int layer, LAYERINFO& out)
{
    // Clearing first means a reused out keeps no parts of an earlier layer, and an index out of
    // range returns it empty.
    out = LAYERINFO();
    const MODELDATA& data = GetInfo();
    if (layer < 0 || static_cast<std::size_t>(layer) >= data.layers.size())
        return;
    const MODELDATA::LAYER& in = data.layers[static_cast<std::size_t>(layer)];
    out.vertexCount = in.vertexCount;
    out.point = CVertexModel(in.pointName);
    out.normal = CVertexModel(in.normalName);
    out.parts.resize(in.parts.size());
    for (std::size_t j = 0; j < in.parts.size(); ++j)
    {
        const MODELDATA::PRIM& part = in.parts[j];
        PRIMINFO& p = out.parts[j];
        p.index = CIndexModel(part.indexName);
        p.indexCount = part.indexCount;
        if (!part.colorUVName.empty())
            p.colorUV = CVertexModel(part.colorUVName);
        const MODELDATA::SURFACE& surface = data.surfaces[static_cast<std::size_t>(part.surface)];
        // A clip of -1 marks a surface without a picture. The texture handle then keeps its empty
        // name, by which the drawing code picks the untextured shaders.
        if (surface.clip != -1)
        {
            // A clip index that names no clip of the model leaves the part untextured.
            const auto texture = m_Textures.find(surface.clip);
            if (texture != m_Textures.end())
                p.texture = CTextureModel(texture->second.GetSize(), texture->second.GetName(),
                                          texture->second.GetFormat());
        }
        p.red = surface.red;
        p.green = surface.green;
        p.blue = surface.blue;
        // The file stores transparency: 0.25 becomes opacity 0.75, and anything below 1 puts the
        // part in the first, translucent drawing pass.
        p.opacity = 1 - surface.transparency;
    }
}

} // namespace Vexa

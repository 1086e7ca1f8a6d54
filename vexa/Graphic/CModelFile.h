#pragma once
// A model file as the game holds it: the LWO model loads on the storage thread and becomes named
// vertex and index buffers once per file; then the images its clips name load as textures from the
// model's folder; finally each layer gives its drawing description.

#include "vexa/Graphic/CIndexModel.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Graphic/CTextureModel.h"
#include "vexa/Graphic/CVertexModel.h"
#include "vexa/Graphic/MODELDATA.h"
#include "vexa/Storage/StorageObjectTemplate.h"

#include <map>
#include <vector>

namespace Vexa
{

class CModelFile
{
public:
    // Where the model is on its way to being drawn (GetState).
    enum STATE
    {
        STATE_NONE = 0,             // names no file
        STATE_MODEL_LOADING = 1,    // the model file loads
        STATE_TEXTURES_LOADING = 2, // the textures its clips name load
        STATE_READY = 3,            // everything loaded: the layers can be drawn
    };

    struct PRIMINFO
    {
        CIndexModel index;
        int indexCount = 0;
        float red = 0, green = 0, blue = 0;
        CTextureModel texture; // empty name: untextured
        CVertexModel colorUV;  // empty name: none
        float opacity = 1;
    };

    struct LAYERINFO
    {
        int vertexCount = 0;
        CVertexModel point;
        CVertexModel normal;
        std::vector<PRIMINFO> parts;
    };

    // The storage object of the model: registers the buffers when the load completes, deletes them
    // with the last holder.
    class _CModelFile : public StorageObjectTemplate<STORAGEFUNCTION_LOADLWO, MODELDATA>
    {
    protected:
        void OnRelease(const mstring& fileName) override;
        void OnLoad(const boost::shared_ptr<StorageFunction::IReturnParam>& result, MODELDATA& info) override;
    };

    CModelFile() = default;
    CModelFile(const CModelFile& other) = default;
    CModelFile& operator=(const CModelFile&) = delete;
    ~CModelFile();

    bool LoadFile(const mstring& fileName);
    // True while the model or one of its textures still loads.
    bool IsLoading();
    mstring GetFileName() const { return m_Model.GetFileName(); }
    MODELDATA& GetInfo() { return m_Model.GetInfo(); }
    // The drawing description of layer i (STATE_READY); a layer the model lacks gives an empty one.
    void GetLayerInfo(int layer, LAYERINFO& out);

    int GetState() const { return m_State; }

private:
    int m_State = STATE_NONE;
    _CModelFile m_Model;
    std::map<int, CTextureFile> m_Textures; // by clip index
};

} // namespace Vexa

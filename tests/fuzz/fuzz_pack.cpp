// Pack archives: the index read, then every entry opened and read whole, in steps and after seeks.
#include "FuzzSupport.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/CPackFile.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Vexa::mstring name = vexafuzz::WriteInput("in.dat", data, size);
    std::vector<char> buffer(1 << 16);
    try
    {
        Vexa::CPackFile pack;
        pack.Load(name);
        int opened = 0;
        for (const auto& [entryName, info] : pack.GetFileList())
        {
            // Counts before opening, so at most 64 entries are tried and an index with very many
            // cannot stall a run.
            if (++opened > 64)
                break;
            // An exception here gives up one entry and the loop goes on with the next; the outer
            // handler deals with a failing Load.
            try
            {
                const auto file = pack.Open(entryName);
                if (!file)
                    continue; // a storage type the reader does not know
                const int length = file->GetSize();
                while (file->Read(buffer.data(), static_cast<int>(buffer.size())) > 0)
                {
                }
                file->Seek(length / 2, 0);
                file->Read(buffer.data(), 100);
                // Ten bytes before the end, the read of 100 can get only 10. The step back of 5
                // from there then leaves 5 for the last read, so both reads run into the end.
                file->Seek(-10, 2);
                file->Read(buffer.data(), 100);
                file->Seek(-5, 1);
                file->GetPosition();
                file->Read(buffer.data(), 100);
            }
            catch (const Vexa::CException&)
            {
            }
        }
    }
    catch (const Vexa::CException&)
    {
    }
    return 0;
}

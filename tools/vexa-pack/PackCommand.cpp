/*
 * Turns the argument list of vexa-pack into one archive operation and an exit code. RunCommand
 * picks the command from the first argument and checks the number of operands; Create alone also
 * parses options. The operations report a failure as false with a message, which Fail prints with
 * code 1, while a wrong command line goes through Usage, which adds the whole help and gives 2.
 * Listings and requested help go to out and errors to err, so a piped listing stays free of
 * messages.
 */
#include "tools/vexa-pack/PackCommand.h"

#include "tools/vexa-pack/PackFolder.h"
#include "vexa/Auxiliary/FileIO/CPackFile.h"

namespace VexaPack
{

namespace
{
void PrintHelp(std::ostream& out)
{
    // The offsets in the help text come from the reader's own constants, so the text follows when
    // the format constants change.
    const auto& positions = Vexa::CPackFile::KEY_POSITIONS;
    out << "usage: vexa-pack create [--plain-index] [--store | --pack] ARCHIVE.dat FOLDER\n"
           "       vexa-pack list ARCHIVE.dat\n"
           "       vexa-pack extract ARCHIVE.dat FOLDER\n"
           "\n"
           "create   packs every file below FOLDER. Entry names are the paths below FOLDER in lower case\n"
           "         with '\\' between folders, in Shift-JIS; mount the archive so that FOLDER's place is "
           "its\n"
           "         key (adv.dat for the files below adv\\). Entries are zlib-packed when that makes them\n"
           "         smaller, else stored.\n"
           "         --plain-index  store the index plain (default: zlib-packed)\n"
           "         --store        store every entry plain\n"
           "         --pack         zlib-pack every entry, also when that does not make it smaller\n"
           "list     prints storage, unpacked size, stored size and name of every entry.\n"
           "extract  writes every entry below FOLDER; names with a \"..\" step, an absolute path or a drive\n"
           "         are refused, and nothing outside FOLDER is written.\n"
           "\n"
           "Format: \"DAF2\", a 48-byte header, the index from offset 48, then the data. Each archive has a\n"
           "fresh 32-bit key; its bytes, highest first, are the key-area bytes (from file offset "
        << Vexa::CPackFile::KEY_AREA_OFFSET << ") at offsets " << positions[0] << ", " << positions[1] << ", "
        << positions[2] << ", " << positions[3] << " of the area (file offsets "
        << Vexa::CPackFile::KEY_AREA_OFFSET + positions[0] << ", "
        << Vexa::CPackFile::KEY_AREA_OFFSET + positions[1] << ", "
        << Vexa::CPackFile::KEY_AREA_OFFSET + positions[2] << ", "
        << Vexa::CPackFile::KEY_AREA_OFFSET + positions[3] << ").\n";
}

int Usage(std::ostream& err, const std::string& message)
{
    err << "vexa-pack: " << message << "\n";
    PrintHelp(err);
    return 2;
}

int Fail(std::ostream& err, const std::string& message)
{
    err << "vexa-pack: " << message << "\n";
    return 1;
}

int Create(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Options options;
    std::vector<std::string> operands;
    // Starts at 1 because args[0] is the word "create" itself. Options and operands may come in
    // any order, and of several --store and --pack the last one counts.
    for (std::size_t i = 1; i < args.size(); ++i)
    {
        // An unknown word starting with '-' ends the command before the disk is touched; a lone
        // "-" is taken as an operand.
        if (args[i] == "--plain-index")
            options.packIndex = false;
        else if (args[i] == "--store")
            options.storage = Storage::Stored;
        else if (args[i] == "--pack")
            options.storage = Storage::Packed;
        else if (args[i].size() > 1 && args[i][0] == '-')
            return Usage(err, "unknown option " + args[i]);
        else
            operands.push_back(args[i]);
    }
    if (operands.size() != 2)
        return Usage(err, "create needs ARCHIVE.dat and FOLDER");
    std::vector<Entry> entries;
    std::string error;
    // The short circuit matters: WriteArchive opens the archive file for writing, so a folder that
    // could not be collected leaves an existing archive as it was.
    if (!CollectFolder(operands[1], entries, error) || !WriteArchive(operands[0], entries, options, error))
        return Fail(err, error);
    out << operands[0] << ": " << entries.size() << " entries\n";
    return 0;
}
} // namespace

int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // Must come first, because args[0] is read right after it.
    if (args.empty())
        return Usage(err, "no command");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help")
    {
        PrintHelp(out);
        return 0;
    }
    std::string error;
    if (command == "create")
        return Create(args, out, err);
    if (command == "list")
    {
        if (args.size() != 2)
            return Usage(err, "list needs ARCHIVE.dat");
        // The listing is written while it is made, so a damaged archive can print entries and
        // still end with code 1.
        return ListArchive(args[1], out, error) ? 0 : Fail(err, error);
    }
    if (command == "extract")
    {
        if (args.size() != 3)
            return Usage(err, "extract needs ARCHIVE.dat and FOLDER");
        return ExtractArchive(args[1], args[2], error) ? 0 : Fail(err, error);
    }
    return Usage(err, "unknown command " + command);
}

} // namespace VexaPack

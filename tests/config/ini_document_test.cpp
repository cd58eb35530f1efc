/*
 * Checks that IniDocument parses raw bytes of any of several encodings, looks up sections and keys
 * ignoring case, and edits values in place. It also checks that text() gives back every untouched
 * line as it was. Parse guesses UTF-8, Windows-1252 or UTF-16 and stores UTF-8. get and lineOf
 * read the parsed lines, and set rewrites one line or appends a new one. Load turns a path into a
 * document and explains in its error string why an existing file was refused. WriteFileAtomically
 * is checked to leave the old file and no temporary behind when its rename fails.
 */
#include "config/ini_document.hpp"
#include "config/atomic_file.hpp"
#include "app_fixture.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace veltrim;

TEST(IniDocument, CaseTrimAndUnknownLinesKept) {
    const std::string text =
        "; written by another program\r\n[Version]\r\nName=Other\r\n\r\n[NavDATA]\r\n  iTWS =  12,5  \r\n"
        "# a comment\r\nFuture=keep me\r\n[Extra]\r\nk=v\r\n";
    IniDocument d = IniDocument::Parse(text);
    // Lookups ignore the case of section and key and trim spaces on both sides of "=". The value
    // "12,5" keeps its comma.
    EXPECT_EQ(d.get("navdata", "ITWS"), "12,5");
    EXPECT_EQ(d.get("NAVdata", "future"), "keep me");
    EXPECT_FALSE(d.get("NavDATA", "iTWD"));
    EXPECT_FALSE(d.get("Nowhere", "k"));
    // Setting an existing key rewrites only what follows "=", so "  iTWS " stays as written. A new
    // key goes at the end of its section, before [Extra]. A new section is appended after a blank
    // line, using the file's CRLF endings.
    d.set("NavDATA", "iTWS", "15");
    d.set("NAVDATA", "iTWD", "90");
    d.set("WIFI", "iPort", "10110");
    EXPECT_EQ(d.text(),
              "; written by another program\r\n[Version]\r\nName=Other\r\n\r\n[NavDATA]\r\n  iTWS =15\r\n"
              "# a comment\r\nFuture=keep me\r\niTWD=90\r\n[Extra]\r\nk=v\r\n\r\n[WIFI]\r\niPort=10110\r\n");
}

TEST(IniDocument, EncodingsAndLineEnds) {
    IniDocument lf = IniDocument::Parse("[NavDATA]\niWpID=Île d'Yeu\n");
    EXPECT_EQ(lf.get("NavDATA", "iWpID"), "Île d'Yeu");
    // Plain UTF-8 with LF endings comes back byte for byte.
    EXPECT_EQ(lf.text(), "[NavDATA]\niWpID=Île d'Yeu\n");
    // Windows-1252 bytes (not UTF-8) are understood and saved as UTF-8.
    IniDocument cp = IniDocument::Parse("[NavDATA]\r\niWpID=\xCEle d'Yeu \x80\r\n");
    EXPECT_EQ(cp.get("NavDATA", "iWpID"), "Île d'Yeu €");
    EXPECT_TRUE(IsValidUtf8(cp.text()));
    // A lead byte without all its continuation bytes is invalid: \xC3 lacks one, and so does
    // \xE2\x82. The three-byte \xE2\x82\xAC is complete.
    EXPECT_FALSE(IsValidUtf8("\xC3"));
    EXPECT_FALSE(IsValidUtf8("\xE2\x82"));
    EXPECT_TRUE(IsValidUtf8("\xE2\x82\xAC"));
}

TEST(IniDocument, HugeAndHostileInputStaysBounded) {
    std::string many = "[NMEA]\n";
    for (int i = 0; i < 100000; ++i) many += "key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    IniDocument d = IniDocument::Parse(many);
    // Lookup still finds the last of 100000 keys, ignoring case, and set can then add a new key to
    // that large section.
    EXPECT_EQ(d.get("nmea", "KEY99999"), "99999");
    d.set("NMEA", "iAPB", "1");
    EXPECT_EQ(d.get("NMEA", "iAPB"), "1");

    std::string longLine = "[A]\nk=" + std::string(1 << 20, 'x') + "\n[B]\nq=1\n";
    // A one-mebibyte value must not keep the parser from reaching the next section.
    EXPECT_EQ(IniDocument::Parse(longLine).get("B", "q"), "1");
    std::string binary;
    // Ten mebibytes of varied bytes, each taken from the top byte of a 32-bit product with i, must
    // parse and serialise without failing.
    for (int i = 0; i < 10 << 20; ++i) binary += char((i * 2654435761u) >> 24);
    IniDocument b = IniDocument::Parse(binary);
    (void)b.text();
    EXPECT_EQ(IniDocument::Parse("").text(), "");
}

TEST(AtomicFile, AFailedSaveLeavesTheOldFile) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("cfg.ini").toStdString();
    writeText(path, "[old]\nk=1\n");
    // renameHook replaces the rename step so that it fails with EIO. It is reset to nullptr before
    // the next write, or later saves in this test would fail too.
    AtomicFileWriter::renameHook = [](const char*, const char*) {
        errno = EIO;
        return -1;
    };
    // A non-empty return is an error message; an empty string means the save succeeded.
    EXPECT_NE(WriteFileAtomically(path, "[new]\n"), "");
    AtomicFileWriter::renameHook = nullptr;
    EXPECT_EQ(readText(path), "[old]\nk=1\n");
    // Only cfg.ini remains in the folder, so the temporary file was removed after the failed
    // rename.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()),
                            std::filesystem::directory_iterator()),
              1); // no temporary file left behind
    // A path under a regular file cannot be created, which also yields an error.
    EXPECT_NE(WriteFileAtomically(path + "/inside-a-file.ini", "x"), "");
    EXPECT_EQ(WriteFileAtomically(path, "[new]\n"), "");
    EXPECT_EQ(readText(path), "[new]\n");
}

TEST(IniDocument, Utf16AndLinesOfMixedEncodings) {
    // Notepad's "Unicode": UTF-16 little-endian with its mark; and big-endian.
    const std::u16string text = u"[NavDATA]\r\niWpID=Île d'Yeu €\r\niTWS=12\r\n";
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    for (char16_t c : text) {
        // Each UTF-16 unit is split into two bytes after its byte-order mark: low byte first for
        // little-endian, high byte first for big-endian.
        le += char(c & 0xFF), le += char(c >> 8);
        be += char(c >> 8), be += char(c & 0xFF);
    }
    for (const std::string& bytes : {le, be}) {
        IniDocument d = IniDocument::Parse(bytes);
        EXPECT_EQ(d.get("NavDATA", "iWpID"), "Île d'Yeu €");
        EXPECT_EQ(d.get("NavDATA", "iTWS"), "12");
        EXPECT_EQ(d.lineOf("NavDATA", "iTWS"), 3u);
    }
    // One Windows-1252 line does not turn the UTF-8 accents of the others.
    IniDocument mixed = IniDocument::Parse("[NavDATA]\niWpID=Île d'Yeu\nNote=caf\xE9\n");
    EXPECT_EQ(mixed.get("NavDATA", "iWpID"), "Île d'Yeu");
    EXPECT_EQ(mixed.get("NavDATA", "Note"), "café");
    // lineOf gives no value for a key that is not there.
    EXPECT_FALSE(mixed.lineOf("NavDATA", "absent"));
}

TEST(IniDocument, FilesThatExistButCannotBeReadAreRefusedByName) {
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    std::string error;
    // A missing file loads as an empty document and leaves error empty.
    EXPECT_EQ(IniDocument::Load(d + "/absent.ini", &error).text(), "");
    EXPECT_EQ(error, ""); // missing is not an error: the defaults apply

    // These bytes are UTF-16 with no byte-order mark, so they hold NULs and are refused as not
    // text.
    writeText(d + "/utf16-without-mark.ini", std::string("[\0N\0a\0v\0]\0", 10));
    ::mkfifo((d + "/fifo.ini").c_str(), 0600);
    std::filesystem::create_directory(d + "/folder.ini");
    // The two links point at each other, forming a loop. dangling.ini points at a file that does
    // not exist.
    std::filesystem::create_symlink(d + "/loop-b.ini", d + "/loop-a.ini");
    std::filesystem::create_symlink(d + "/loop-a.ini", d + "/loop-b.ini");
    std::filesystem::create_symlink(d + "/nowhere.ini", d + "/dangling.ini");
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {{"utf16-without-mark.ini", "pas un fichier texte"},
                 {"fifo.ini", "pas un fichier ordinaire"}, // read without waiting on a writer
                 {"folder.ini", "c'est un dossier"},
                 {"loop-a.ini", "boucle de liens symboliques"},
                 {"dangling.ini", "lien symbolique vers un fichier absent"}};
    for (const auto& c : cases) {
        error.clear();
        IniDocument::Load(d + "/" + c.name, &error);
        // Each message must name both the full path and the reason.
        EXPECT_NE(error.find(d + "/" + c.name), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    if (::geteuid() != 0) { // root reads everything
        writeText(d + "/private.ini", "[NavDATA]\niTWS=3\n");
        // Removing every permission makes the file unreadable only for a non-root user, which is
        // why this block is guarded by geteuid.
        std::filesystem::permissions(d + "/private.ini", std::filesystem::perms::none);
        error.clear();
        IniDocument::Load(d + "/private.ini", &error);
        EXPECT_NE(error.find("permission refusée"), std::string::npos) << error;
    }
}

// The two-folder rule, binary and text files, numbered names and the
// application environment.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "core/File.h"
#include "core/TestFolders.h"
#include "platform/Folders.h"

namespace {

// Follows one name through three states: in the installation alone, in both folders, and
// rewritten. The user copy wins once it exists, and writing must leave the installed copy as it
// was.
TEST(Files, UserFolderFirstInstallationSecondWritesToUserOnly) {
    TestFolders f;
    f.Install("Config.cfg", "installed");
    CFile file;
    ASSERT_TRUE(file.OpenRead(L"Config.cfg", L"install"));
    EXPECT_EQ(std::string((const char*)file.GetData(), file.GetSize()), "installed");
    f.User("Config.cfg", "mine");
    // The object still holds the installed file; opening again replaces it without a Close in
    // between.
    ASSERT_TRUE(file.OpenRead(L"Config.cfg"));
    EXPECT_EQ(std::string((const char*)file.GetData(), file.GetSize()), "mine");
    file.Close();

    ASSERT_TRUE(file.OpenWrite(L"Config.cfg"));
    EXPECT_TRUE(file.Write(3, "new"));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(TestFolders::ReadBytes(f.user + "Config.cfg"), "new");
    EXPECT_EQ(TestFolders::ReadBytes(f.install + "Config.cfg"), "installed");

    EXPECT_TRUE(FileExists(L"Config.cfg"));
    EXPECT_FALSE(FileExists(L"Missing.cfg"));
    // An empty name would lead to the folder itself, so it must not count as a file, for reading
    // or for writing.
    EXPECT_FALSE(FileExists(L""));
    EXPECT_FALSE(file.OpenRead(L"Missing.cfg"));
    EXPECT_FALSE(file.OpenWrite(L""));
}

TEST(Files, SubfolderNamesWithBackslashes) {
    TestFolders f;
    // The subfolder is made by hand so that the test is about the name alone.
    mkdir((f.user + "Stats").c_str(), 0755);
    CFile file;
    ASSERT_TRUE(file.OpenWrite(L"Stats\\a.sta"));
    file.Close();
    // Checked with a forward slash, which proves that the backslash became a separator and not
    // part of one long file name.
    EXPECT_TRUE(Platform::IsRegularFile(f.user + "Stats/a.sta"));
}

TEST(Files, UserFolderNamedByAnyBytes) {
    // A home folder in Latin-1 and one with a backslash: files land in that
    // very folder, and nothing is made beside it.
    for (const char* name : {"h\xE9", "a\\b"}) {
        SCOPED_TRACE(name);
        TestFolders f;
        const std::string folder = f.root + "/" + name + "/";
        // Makes the Stats subfolder as well, which the write below needs.
        ASSERT_TRUE(Platform::CreateUserFolders(folder));
        // A lone 0xE9 byte is not valid UTF-8, so the path goes through FromOSPath, which keeps
        // such bytes so that they come out again unchanged.
        GetAppEnvironment().SetUserFolder(CString::FromOSPath(folder.c_str()).c_str());
        CTextFile file;
        ASSERT_TRUE(file.OpenWrite(L"Stats\\a.sta"));
        // A length of -1 means up to the terminator.
        EXPECT_TRUE(file.Write(-1, L"x\n"));
        EXPECT_TRUE(file.Close());
        EXPECT_EQ(TestFolders::ReadBytes(folder + "Stats/a.sta"), "x\r\n");
        EXPECT_TRUE(FileExists(L"Stats\\a.sta"));
        ASSERT_TRUE(file.OpenRead(L"Stats/a.sta"));
        EXPECT_STREQ(file.GetText().c_str(), L"x\r\n");
        std::string listing;
        // The listing comes from ls, so it does not depend on the path code under test. The C
        // locale sorts by byte, which puts both names before "install".
        if (FILE* p = popen(("LC_ALL=C ls -A '" + f.root + "'").c_str(), "r")) {
            char line[256];
            while (fgets(line, sizeof line, p)) listing += line;
            pclose(p);
        }
        // An exact match: a folder made under a changed name would add a line. If the listing
        // cannot be run, the text is empty and this fails too.
        EXPECT_EQ(listing, std::string(name) + "\ninstall\nuser\n");
    }
}

TEST(Files, DirectoryIsNotAFile) {
    TestFolders f;
    // A folder of the name in the user folder is passed over, and the
    // installed file is read.
    mkdir((f.user + "Vexal-en.loc").c_str(), 0755);
    CFile file;
    EXPECT_FALSE(file.OpenRead(L"Vexal-en.loc"));
    FILE* stream = nullptr;
    // Gives the length, or -1 when no regular file of that name is found. On success the caller
    // has to close the stream.
    EXPECT_EQ(OpenFileForRead(L"Vexal-en.loc", stream), -1);
    f.Install("Vexal-en.loc", "abc");
    EXPECT_EQ(OpenFileForRead(L"Vexal-en.loc", stream), 3);
    ASSERT_NE(stream, nullptr);
    fclose(stream);

    // A named pipe of the name is passed over at once, never waited on.
    ASSERT_EQ(mkfifo((f.user + "UserBindings.cfg").c_str(), 0644), 0);
    EXPECT_FALSE(file.OpenRead(L"UserBindings.cfg"));
    f.Install("UserBindings.cfg", "bind x y");
    EXPECT_TRUE(file.OpenRead(L"UserBindings.cfg"));
    EXPECT_EQ(file.GetSize(), 8);
}

TEST(Files, ReadSeekAndModes) {
    TestFolders f;
    f.User("data.bin", "0123456789");
    CFile file;
    char buf[16] = {};
    EXPECT_FALSE(file.Read(buf, 1));  // closed
    EXPECT_FALSE(file.Seek(0));
    ASSERT_TRUE(file.OpenRead(L"data.bin"));
    EXPECT_TRUE(file.Read(buf, 0));
    EXPECT_TRUE(file.Read(buf, 4));
    EXPECT_EQ(std::string(buf, 4), "0123");
    // Six bytes remain after the first four, so seven are refused, and the position stays at 4
    // instead of moving to the end.
    EXPECT_FALSE(file.Read(buf, 7));  // all or nothing
    EXPECT_EQ(file.GetPosition(), 4);
    // The position just past the last byte is valid, though nothing can be read there. 11 is
    // beyond it.
    EXPECT_TRUE(file.Seek(10));
    EXPECT_FALSE(file.Read(buf, 1));
    EXPECT_FALSE(file.Seek(11));
    EXPECT_FALSE(file.Seek(-1));
    EXPECT_FALSE(file.Write(1, "x"));  // wrong mode
    file.Close();
    EXPECT_TRUE(file.GetName().IsEmpty());

    f.User("empty.bin", "");
    ASSERT_TRUE(file.OpenRead(L"empty.bin"));
    EXPECT_EQ(file.GetSize(), 0);
    // In an empty file, start and end are the same place, so 0 is the one position allowed.
    EXPECT_TRUE(file.Seek(0));
    EXPECT_FALSE(file.Seek(1));
}

TEST(Files, WriteModesAndFullDevice) {
    TestFolders f;
    CFile file;
    // The first switch turns "\n" into "\r\n", the second appends. With both off, the last round
    // below replaces the file and writes its bytes as given.
    ASSERT_TRUE(file.OpenWriteMode(L"t.txt", true, false));
    EXPECT_TRUE(file.Write(4, "a\nb\n"));
    file.Close();
    ASSERT_TRUE(file.OpenWriteMode(L"t.txt", true, true));
    EXPECT_TRUE(file.Write(2, "c\n"));
    file.Close();
    EXPECT_EQ(TestFolders::ReadBytes(f.user + "t.txt"), "a\r\nb\r\nc\r\n");
    ASSERT_TRUE(file.OpenWriteMode(L"t.txt", false, false));
    file.Write(2, "x\n");
    file.Close();
    EXPECT_EQ(TestFolders::ReadBytes(f.user + "t.txt"), "x\n");

    // A write that the device refuses is reported, at the write or at the
    // close that flushes it.
    GetAppEnvironment().SetUserFolder(L"/dev/");
    ASSERT_TRUE(file.OpenWrite(L"full"));
    std::string block(1 << 16, 'z');
    bool wrote = file.Write((int)block.size(), block.data());
    bool closed = file.Close();
    EXPECT_FALSE(wrote && closed);
    // Set before opening, and it holds for the next file. A single byte would otherwise wait in
    // the buffer until Close; with the flush, the write itself reports the failure.
    file.SetFlushAfterWrite(true);
    ASSERT_TRUE(file.OpenWrite(L"full"));
    EXPECT_FALSE(file.Write(1, "z"));
    file.Close();
}

TEST(TextFiles, DecodingByByteOrderMark) {
    TestFolders f;
    // All three bytes EF BB BF are needed for UTF-8, and they are not part of the text. Anything
    // else is read as Windows-1252, where 0x80 is the euro sign.
    struct Case {
        std::string bytes;
        int encoding;
        const wchar_t* text;
    } cases[] = {
        {"\xEF\xBB\xBFloc K \"\xC3\xA9\"", CTextFile::ENCODING_UTF8, L"loc K \"\u00E9\""},
        {"loc K \"\xE9\x80\"", CTextFile::ENCODING_ANSI, L"loc K \"\u00E9\u20AC\""},
        {"\xEF\xBB", CTextFile::ENCODING_ANSI, L"\u00EF\u00BB"},  // two bytes: no mark
        {"a", CTextFile::ENCODING_ANSI, L"a"},
        {"", CTextFile::ENCODING_ANSI, L""},
        {"\xEF\xBB\xBF", CTextFile::ENCODING_UTF8, L""},
    };
    for (const Case& c : cases) {
        f.User("x.cfg", c.bytes);
        CTextFile file;
        ASSERT_TRUE(file.OpenRead(L"x.cfg"));
        EXPECT_EQ(file.GetEncoding(), c.encoding);
        EXPECT_STREQ(file.GetText().c_str(), c.text);
    }
}

TEST(TextFiles, PrintfWritesAnsiWithCrLf) {
    TestFolders f;
    CTextFile file;
    EXPECT_FALSE(file.Printf(L"closed\n"));
    ASSERT_TRUE(file.OpenWrite(L"out.cfg"));
    EXPECT_TRUE(file.Printf(L"%s \"%s\"\n", L"name", L"caf\u00e9"));
    // With the newline this makes 1024 characters before the terminator. The result is dropped
    // whole, not cut short, so no x shows up in the file.
    std::wstring tooLong(1023, L'x');
    EXPECT_FALSE(file.Printf(L"%s\n", tooLong.c_str()));  // does not fit: not written
    EXPECT_TRUE(file.Write(-1, L"end\n"));
    EXPECT_FALSE(file.Write(3, nullptr));
    file.Close();
    EXPECT_EQ(TestFolders::ReadBytes(f.user + "out.cfg"), "name \"caf\xE9\"\r\nend\r\n");
}

TEST(Files, NumberedNames) {
    TestFolders f;
    mkdir((f.user + "Screenshots").c_str(), 0755);
    mkdir((f.install + "Screenshots").c_str(), 0755);
    // Number 0 is taken in the user folder and 1 in the installation. Getting 2 shows that both
    // are searched, so a new file never hides an installed one.
    f.User("Screenshots/shot0000.tga", "");
    f.Install("Screenshots/shot0001.tga", "");
    CString name;
    ASSERT_TRUE(MakeNumberedFileName(L"Screenshots\\", L"shot", L".tga", name));
    EXPECT_STREQ(name.c_str(), L"Screenshots\\shot0002.tga");
}

TEST(AppEnvironment, UserFolderRuleAndCommandLine) {
    struct Case {
        const wchar_t* given;
        const wchar_t* stored;
    } cases[] = {
        {L"/home/u/Documents/Vexal", L"/home/u/Documents/Vexal/"},
        {L"/home/u/Documents/Vexal/", L"/home/u/Documents/Vexal/"},
        {L"/home/a\\b\\", L"/home/a\\b\\/"},   // a '\\' is part of a folder's name
        {L"", L"./"},
        {nullptr, L"./"},
    };
    // A separate object, so the environment that the other tests share is not touched.
    CAppEnvironment env;
    EXPECT_STREQ(env.GetUserFolder().c_str(), L"./");
    // A slash is added unless one is there already, and no name at all means the current folder.
    for (const Case& c : cases) {
        env.Parse(L"vexal window \"two words\"", c.given);
        EXPECT_STREQ(env.GetUserFolder().c_str(), c.stored);
    }
    // Parse has run five times by now, and there are still three arguments, so each call replaces
    // the former list.
    EXPECT_EQ(env.GetArgs().Count(), 3);
    EXPECT_STREQ(env.GetArgs().Arg(2).c_str(), L"two words");
    EXPECT_STREQ(env.GetInstallFolder().c_str(), L"./");
    EXPECT_EQ(MakeOSPath(CString(L"/a/b/"), L"Stats\\x.sta"), "/a/b/Stats/x.sta");
    // Backslashes are turned in the file name but not in the folder, where they belong to a real
    // name.
    EXPECT_EQ(MakeOSPath(CString(L"/a\\b/"), L"Stats\\x.sta"), "/a\\b/Stats/x.sta");
    EXPECT_EQ(MakeOSPath(CString::FromOSPath("/h\xE9/"), L"x"), "/h\xE9/x");
}

}  // namespace

/*
 * Exercises whole-file replacement on a real folder: a write either takes effect completely or
 * leaves the earlier content, and successful writes leave no extra entries. The fixture gives each
 * test a fresh folder and one target path, and the tests judge results by the target's text and by
 * counting folder entries. Failures that would harm the test process itself, a file-size limit and
 * a kill, are staged in a child process working on the same folder.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <string>

#include "platform/storage/AtomicFile.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace {

// The explicit size keeps NUL bytes, which would end the text early if only the pointer were
// passed.
std::string AsText(const std::vector<std::byte>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

class AtomicFileTest : public testing::Test {
protected:
    std::string ReadText() {
        const Result<std::vector<std::byte>> bytes = AtomicFile::Read(target);
        EXPECT_TRUE(bytes.ok());
        return bytes.ok() ? AsText(*bytes) : std::string();
    }
    std::size_t EntriesInFolder() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder.path()), {}));
    }

    TempFolder folder;
    // Built from folder, so it must stay declared after it: members are initialised in declaration
    // order.
    const std::filesystem::path target = folder / "DozerData.dat";
};

TEST_F(AtomicFileTest, ReplacesTheWholeFile) {
    // Overwriting in place without truncation would leave 995 of these letters after "short".
    ASSERT_TRUE(AtomicFile::Write(target, std::string(1000, 'a')).ok());
    ASSERT_TRUE(AtomicFile::Write(target, "short").ok());
    EXPECT_EQ(ReadText(), "short") << "no tail of the longer file is left";
    EXPECT_EQ(EntriesInFolder(), 1u) << "no temporary file is left behind";
}

// A write cut off midway (here the file-size limit stops it after 100 bytes) must leave the previous file
// exactly as it was: the player keeps the last good save.
TEST_F(AtomicFileTest, AWriteThatFailsMidwayLeavesTheOldFileIntact) {
    ASSERT_TRUE(AtomicFile::Write(target, "previous save").ok());
    ChildProcess child([this](int) {
        // By default SIGXFSZ kills the process; ignored, it lets the write past the limit fail
        // with EFBIG instead. The limit covers a whole process, hence the child.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        const Status written = AtomicFile::Write(target, std::string(100000, 'n'));
        if (written.ok()) return 11;
        return written.error().code == EFBIG ? 0 : 12;
    });
    ASSERT_TRUE(child.started());
    const int status = child.Wait();
    // An exit code can be read from the status only if the child exited by itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit, 11: the write claimed success, 12: another error";
    EXPECT_EQ(ReadText(), "previous save");
    EXPECT_EQ(EntriesInFolder(), 1u) << "the partial temporary file is removed";
}

// A folder in the file's place reads as an error that says so, not as an empty file.
TEST_F(AtomicFileTest, AFolderIsNotReadAsAFile) {
    std::filesystem::create_directory(target);
    const Result<std::vector<std::byte>> bytes = AtomicFile::Read(target);
    ASSERT_FALSE(bytes.ok());
    EXPECT_EQ(bytes.error().code, EISDIR);
    EXPECT_NE(bytes.error().message.find("is a folder"), std::string::npos) << bytes.error().message;
}

// A kill in the middle of a save leaves its temporary file; the next start removes every such file and
// nothing else in the folder.
TEST_F(AtomicFileTest, TemporariesOfKilledWritesAreRemovedAndNothingElse) {
    ASSERT_TRUE(AtomicFile::Write(target, "last good save").ok());
    const std::string big(2 << 20, 's');  // long enough that a kill mostly lands inside a write
    constexpr int kKills = 10;
    for (int kill = 0; kill < kKills; ++kill) {
        ChildProcess child([this, &big](int notifyFd) {
            // Signalled before the first write, so the parent's delay starts when the child is
            // about to save. The loop then ends only by the kill or a failed write.
            ChildProcess::Notify(notifyFd);
            while (AtomicFile::Write(target, big).ok()) {
            }
            return 1;
        });
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.WaitForSignal());
        ::usleep(static_cast<useconds_t>(2000 + 1500 * kill));
        // The delays grow from 2,000 to 15,500 microseconds, so the kills strike at different
        // points of a save.
        child.Kill();
        child.Wait();
    }
    for (const char* keep : {".hidden", "notes.txt", "DozerData.dat.bad", ".DozerData.dat.bad", ".a.b"}) {
        ASSERT_TRUE(AtomicFile::Write(folder / keep, "keep").ok());
    }
    const std::size_t before = EntriesInFolder();
    // Six entries are expected to stay, so anything above six is a leftover. With 14 entries, for
    // example, 8 must be removed.
    ASSERT_GT(before, 6u) << "no kill landed inside a write";

    const int removed = AtomicFile::RemoveStaleTemporaries(folder.path());
    EXPECT_EQ(static_cast<std::size_t>(removed), before - 6);
    EXPECT_EQ(EntriesInFolder(), 6u) << "the target and the five other files stay";
    const std::string text = ReadText();
    // Either text is right, depending on whether a child finished a save before its kill.
    EXPECT_TRUE(text == "last good save" || text == big) << "the target is one whole save";
}

TEST_F(AtomicFileTest, AMissingFolderIsAnError) {
    const Status written = AtomicFile::Write(folder / "missing" / "file", "x");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().code, ENOENT);
}

TEST_F(AtomicFileTest, ReadRefusesMissingAndOversizedFiles) {
    const Result<std::vector<std::byte>> missing = AtomicFile::Read(target);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ENOENT);

    ASSERT_TRUE(AtomicFile::Write(target, std::string(65, 'z')).ok());
    // The limit is inclusive: 65 bytes are refused at 64 and accepted at 65.
    const Result<std::vector<std::byte>> oversized = AtomicFile::Read(target, 64);
    ASSERT_FALSE(oversized.ok());
    EXPECT_EQ(oversized.error().code, EFBIG);
    const Result<std::vector<std::byte>> exact = AtomicFile::Read(target, 65);
    ASSERT_TRUE(exact.ok());
    EXPECT_EQ(exact->size(), 65u);
}

}  // namespace

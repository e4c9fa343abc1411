// The appending file under every kind of trouble: missing directory, a directory, read-only, a
// full file system, a FIFO with no reader, a reader that stops reading or goes away, a planted
// symbolic link, a file removed under it. It never waits, never ends the program, and keeps its
// records in whole lines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "host/append_file.h"

using namespace telvyra;

namespace {

// Gives a test its own directory under /tmp and removes it when the scope ends, along with any
// file system mounted inside. The tests declare it before the AppendFile objects that write there,
// so those are destroyed first and have closed their files by the time the directory goes.
class Scratch {
  public:
    Scratch() {
        // mkdtemp replaces the X characters in place, so the template has to be a writable array;
        // a string literal would not do.
        char name[] = "/tmp/telvyra-append-XXXXXX";
        path_ = mkdtemp(name);
    }
    ~Scratch() {
        // The unmount comes before the removal, since rm cannot delete a mount point in use nor
        // files on a read-only mount. MNT_DETACH lets it succeed even while a file there is still
        // open.
        if (mounted_) umount2(mount_point_.c_str(), MNT_DETACH);
        const std::string command = "rm -rf '" + path_ + "'";
        if (std::system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << path_;
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // A small file system of its own (needs the right to mount); "" when there is none.
    std::string small_file_system(const char* options) {
        if (geteuid() != 0) return "";
        mount_point_ = file("mount");
        mkdir(mount_point_.c_str(), 0755);
        // Being root is not always enough to mount, in a container for instance, so a refused
        // mount also gives "". The flag makes the destructor unmount only what was really mounted.
        mounted_ = mount("tmpfs", mount_point_.c_str(), "tmpfs", 0, options) == 0;
        return mounted_ ? mount_point_ : "";
    }
    bool remount_read_only() {
        return mount(nullptr, mount_point_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

  private:
    std::string path_, mount_point_;
    bool mounted_ = false;
};

// A file that cannot be opened gives "", just as an empty one does.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Reads what a non-blocking descriptor holds now.
std::string drain(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    // The loop ends at 0, when all writers have closed, or at -1, when the pipe is empty for now.
    // Without O_NONBLOCK on the descriptor the last read would wait for as long as a writer stays
    // open.
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

TEST(AppendFileTest, CreatedWithTheUsualModeHeadedOnceAndNeverTruncated) {
    Scratch dir;
    const std::string path = dir.file("log.csv");
    // The mask belongs to the whole process, so it is saved here and put back at the end. A file
    // asked for with 0666 comes out as 0644 under 022 and as 0600 under 077.
    const mode_t old_mask = umask(022);
    {
        AppendFile file(path);
        EXPECT_TRUE(file.append("one\n", "heading\n"));
        EXPECT_TRUE(file.append("two\n", "heading\n"));
    }
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    {
        // A second object on the same path knows nothing of the first, so whether the heading is
        // due has to be told from the file itself.
        AppendFile again(path);
        EXPECT_TRUE(again.append("three\n", "heading\n"));
        EXPECT_EQ(again.take_problem(), "");
    }
    EXPECT_EQ(contents(path), "heading\none\ntwo\nthree\n");

    umask(077);
    { AppendFile(dir.file("private")).append("x\n"); }
    ASSERT_EQ(stat(dir.file("private").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    umask(old_mask);
}

TEST(AppendFileTest, UnwritablePlacesLoseTheLineAndTellTheReasonOnce) {
    Scratch dir;
    mkdir(dir.file("directory").c_str(), 0755);
    std::string read_only = dir.file("read-only");
    std::string read_only_reason = std::strerror(EACCES);
    const std::string mount = dir.small_file_system("size=64k");
    if (!mount.empty()) {
        // Permissions do not hold back the superuser; a read-only file system does.
        read_only = mount + "/read-only";
        { std::ofstream(read_only) << "kept\n"; }
        // The stream above is closed by its own braces first, because a remount to read-only is
        // refused while a file is open for writing.
        ASSERT_TRUE(dir.remount_read_only());
        read_only_reason = std::strerror(EROFS);
    } else {
        { std::ofstream(read_only) << "kept\n"; }
        chmod(read_only.c_str(), 0444);
    }
    struct Place {
        std::string path;
        std::string reason;
    };
    // The first three places already fail when opened for writing. /dev/full opens normally and
    // fails each write with ENOSPC, which is why only its reason speaks of lost lines.
    const Place places[] = {
        {dir.file("missing/log.csv"), std::strerror(ENOENT)},
        {dir.file("directory"), std::strerror(EISDIR)},
        {read_only, read_only_reason},
        {"/dev/full", std::string(std::strerror(ENOSPC)) + ", lines lost"},
    };
    for (const Place& place : places) {
        AppendFile file(place.path, 0.0);
        EXPECT_FALSE(file.append("line\n")) << place.path;
        EXPECT_EQ(file.take_problem(), place.path + ": " + place.reason);
        EXPECT_FALSE(file.append("line\n")) << place.path;
        // Taking the problem clears it, and a second failure for the same reason does not raise it
        // again, although the append still returns false.
        EXPECT_EQ(file.take_problem(), "") << place.path << ": told twice";
    }
    EXPECT_EQ(contents(read_only), "kept\n");
}

TEST(AppendFileTest, AFullFileSystemLosesLinesAndTheRecordStaysInWholeLines) {
    Scratch dir;
    const std::string mount = dir.small_file_system("size=16k");
    if (mount.empty()) GTEST_SKIP() << "no right to mount a small file system";
    const std::string path = mount + "/log.csv";
    const std::string filler = mount + "/filler";
    { std::ofstream(filler) << std::string(8192, 'f'); }
    AppendFile file(path, 0.0);
    const std::string line(100, 'x');
    int written = 0;
    // Only appends that succeed are counted, so the line that met the full file system is not in
    // written. The bound of 1000 ends the loop if the mount never fills.
    while (file.append(line + "\n", "heading\n") && written < 1000)
        ++written;
    ASSERT_LT(written, 1000) << "the file system never filled";
    EXPECT_EQ(file.take_problem(), path + ": " + std::strerror(ENOSPC) + ", lines lost");
    EXPECT_FALSE(file.append("lost\n"));

    // Room again: a line cut short is finished first, then the record goes on.
    ASSERT_EQ(unlink(filler.c_str()), 0);
    EXPECT_TRUE(file.append("after\n"));
    std::istringstream text(contents(path));
    std::string read;
    int lines = 0;
    ASSERT_TRUE(std::getline(text, read));
    EXPECT_EQ(read, "heading");
    while (std::getline(text, read) && read != "after") {
        EXPECT_EQ(read, line) << "line " << lines;
        ++lines;
    }
    EXPECT_EQ(read, "after");
    EXPECT_TRUE(text.eof() || text.peek() == EOF);
    // The extra one is the line cut short, completed once there was room: 81 counted lines give 82
    // in the file. The refused "lost" line must not appear at all, or the comparison in the loop
    // above would fail.
    EXPECT_EQ(lines, written + 1) << "the line cut short is not whole";
}

TEST(AppendFileTest, AFifoWithNoReaderAReaderThatStopsAndOneThatGoesAwayNeverHoldItUp) {
    Scratch dir;
    const std::string path = dir.file("announce");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    AppendFile fifo(path, 0.0);
    EXPECT_FALSE(fifo.append("nobody hears this\n"));
    EXPECT_EQ(fifo.take_problem(), path + ": no reader, lines lost");

    // O_NONBLOCK lets the open return without waiting for a writer, and drain relies on it to stop
    // at an empty pipe.
    const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(fifo.append("receiver found\n", "heading\n"));
    // The line refused earlier is not kept for later: the reader hears the heading and the new
    // line only.
    EXPECT_EQ(drain(reader), "heading\nreceiver found\n");

    // The reader stops reading: the pipe fills, and then lines are lost without waiting.
    const std::string sentence = "146.52 megahertz, narrow FM, signal minus 55 dBm\n";
    int taken = 0;
    // A Linux pipe holds 64 KiB by default, so this 49-byte sentence is refused after fewer than
    // 1400 goes, far below the bound.
    while (fifo.append(sentence) && taken < 100000)
        ++taken;
    EXPECT_LT(taken, 100000);
    EXPECT_EQ(fifo.take_problem(), path + ": reader not keeping up, lines lost");
    const std::string heard = drain(reader);
    // An exact multiple of the sentence shows that the refused line left no fragment behind in the
    // pipe.
    EXPECT_EQ(heard.size(), sentence.size() * static_cast<std::size_t>(taken));
    EXPECT_TRUE(fifo.append("closed after 3.8 seconds\n"));
    EXPECT_EQ(drain(reader), "closed after 3.8 seconds\n");

    // The reader goes away: no SIGPIPE ends the program; a new reader hears the next line.
    close(reader);
    EXPECT_FALSE(fifo.append("receiver lost\n"));
    EXPECT_EQ(fifo.take_problem(), path + ": reader went away, lines lost");
    const int second = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(second, 0);
    // The heading comes again because a FIFO keeps nothing: the second reader never saw the first
    // one.
    EXPECT_TRUE(fifo.append("receiver found\n", "heading\n"));
    EXPECT_EQ(drain(second), "heading\nreceiver found\n");
    close(second);
}

TEST(AppendFileTest, ADescriptorGivenToTheProgramIsWrittenOnlyWhenItCanTakeALine) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    fcntl(pipe_ends[0], F_SETFL, O_NONBLOCK);
    {
        // The write end is left in blocking mode, so a plain write to the full pipe would hang the
        // test. Room has to be found out before writing.
        std::unique_ptr<AppendFile> out = AppendFile::descriptor(pipe_ends[1], "standard output");
        int taken = 0;
        while (out->append("receiver lost\n") && taken < 100000)
            ++taken;
        EXPECT_LT(taken, 100000);
        EXPECT_EQ(out->take_problem(), "standard output: reader not keeping up, lines lost");
        EXPECT_EQ(drain(pipe_ends[0]).size(), 14u * static_cast<std::size_t>(taken));
        // O_NONBLOCK is kept with the open file, not with the descriptor number, so setting it on
        // a copy would change it for everyone sharing that file, such as the shell's other
        // programs on a terminal.
        EXPECT_EQ(fcntl(pipe_ends[1], F_GETFL) & O_NONBLOCK, 0)
            << "the flags of the descriptor it shares were changed";
        close(pipe_ends[1]); // the copy it holds keeps the pipe open
        close(pipe_ends[0]);
        EXPECT_FALSE(out->append("receiver lost\n"));
        EXPECT_EQ(out->take_problem(), "standard output: reader went away, lines lost");
    }
}

TEST(AppendFileTest, ADevFdPathReachesThePipeTheShellOpened) {
    // As --announce >(espeak-ng) hands it over: /dev/fd/N, a link to a pipe.
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    fcntl(pipe_ends[0], F_SETFL, O_NONBLOCK);
    {
        AppendFile file("/dev/fd/" + std::to_string(pipe_ends[1]));
        EXPECT_TRUE(file.append("receiver found\n"));
        EXPECT_EQ(file.take_problem(), "");
    }
    EXPECT_EQ(drain(pipe_ends[0]), "receiver found\n");
    close(pipe_ends[0]);
    close(pipe_ends[1]);
}

TEST(AppendFileTest, ALinkPlantedInASharedDirectoryIsNotFollowedButOnesOwnIs) {
    Scratch dir;
    const std::string shared = dir.file("shared");
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    // The mode given to mkdir is cut by the umask, so chmod sets it exactly: writable by all and
    // sticky, like /tmp.
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string target = dir.file("precious");
    { std::ofstream(target) << "mine\n"; }

    const std::string own = shared + "/own.csv";
    ASSERT_EQ(symlink(target.c_str(), own.c_str()), 0);
    EXPECT_TRUE(AppendFile(own).append("appended\n"));
    EXPECT_EQ(contents(target), "mine\nappended\n");

    if (geteuid() != 0) GTEST_SKIP() << "a link of another user needs the superuser to make";
    const std::string planted = shared + "/planted.csv";
    ASSERT_EQ(symlink(target.c_str(), planted.c_str()), 0);
    // lchown changes the owner of the link itself; chown would follow it and give away the target.
    ASSERT_EQ(lchown(planted.c_str(), 65534, 65534), 0);
    AppendFile file(planted);
    // The tests run as the superuser here, so no permission would stop the write; the refusal
    // rests on who owns the link.
    EXPECT_FALSE(file.append("planted\n"));
    EXPECT_EQ(file.take_problem(), planted + ": symbolic link in a shared directory, not followed");
    EXPECT_EQ(contents(target), "mine\nappended\n");
}

TEST(AppendFileTest, AFileRemovedUnderItIsBegunAnew) {
    Scratch dir;
    const std::string path = dir.file("log.csv");
    AppendFile file(path, 0.0);
    EXPECT_TRUE(file.append("first\n", "heading\n"));
    // An open descriptor follows the file to its new name, so without a check of the path the
    // second line would end up in log.csv.1.
    ASSERT_EQ(rename(path.c_str(), dir.file("log.csv.1").c_str()), 0);
    EXPECT_TRUE(file.append("second\n", "heading\n"));
    // Here the append succeeds and still leaves something to tell, so a problem does not by itself
    // mean a lost line.
    EXPECT_EQ(file.take_problem(), path + ": removed, begun anew");
    EXPECT_EQ(contents(path), "heading\nsecond\n");
    EXPECT_EQ(contents(dir.file("log.csv.1")), "heading\nfirst\n");
}

} // namespace

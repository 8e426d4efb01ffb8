// A PCL job through the print-queue channel to a real print scheduler: a
// private scheduler (cupsd) with its own configuration in a temporary
// folder, listening only on a socket there, with one queue that copies its
// jobs unchanged to a file. The bytes that arrive are compared with what
// the device sends. The scheduler is stopped at the end.
#include "printing/devices/pcl_port.h"
#include "printing/devices/printer_channel.h"
#include "tests/support/resource_fixtures.h"
#include "tests/support/scripted_message_host.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

// Starts a real cupsd for each test and sends it a drawn page through QueueChannel. SetUp writes
// the configuration, spawns the process and points the CUPS client at its socket; TearDown stops
// the process and resets the client. DrawPage draws the same page on whichever channel it gets, so
// a FileChannel can supply the reference bytes. A queue job leaves at FinishChannelJob, not while
// drawing, and reaches the output file some time later, which is why Arrived polls.
extern char** environ;

namespace quillon {
namespace {

constexpr const char* kScheduler = "/usr/sbin/cupsd";

// A queue definition that passes the job's bytes through unchanged.
constexpr const char* kPassThroughPpd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PASSTHRU.PPD"
*Manufacturer: "Test"
*Product: "(Test)"
*ModelName: "Pass-through"
*ShortNickName: "Pass-through"
*NickName: "Pass-through"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsFilter: "application/vnd.cups-raw 0 gziptoany"
*OpenUI *PageSize: PickOne
*DefaultPageSize: Letter
*PageSize Letter: ""
*CloseUI: *PageSize
*DefaultImageableArea: Letter
*ImageableArea Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
)ppd";

// Reads raw bytes. A file that cannot be opened gives an empty string, so the failure message in
// SetUp works even when there is no error log yet.
std::string Slurp(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class PrivateScheduler : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and the test body does not run, but TearDown still does,
        // with pid_ at -1.
        if (access(kScheduler, X_OK) != 0)
            GTEST_SKIP() << kScheduler << " is missing: install the Debian package cups to run this test";
        const std::filesystem::path root = folder_.Path();
        for (const char* dir : {"state", "cache", "spool", "tmp", "log", "ppd", "out"})
            std::filesystem::create_directories(root / dir);
        chmod((root / "out").c_str(), 0777);  // the queue's jobs run as the scheduler's user
        socket_ = (root / "cups.sock").string();
        folder_.Write("cupsd.conf",
                      "Listen " + socket_ +
                          "\nLogLevel warn\nBrowsing Off\nDefaultAuthType None\nWebInterface No\n"
                          "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                          "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
        // cupsd refuses a queue with a file: device unless FileDevice is on, and the laser queue
        // has one.
        std::string files = "FileDevice Yes\nSandboxing Relaxed\n";
        // ServerRoot gets the scratch folder itself, because joining an empty name adds just a
        // slash. cupsd looks there for printers.conf and ppd/laser.ppd.
        for (const auto& [key, dir] :
             {std::pair{"ServerRoot", ""}, std::pair{"StateDir", "state"}, std::pair{"CacheDir", "cache"},
              std::pair{"RequestRoot", "spool"}, std::pair{"TempDir", "tmp"}}) {
            files += std::string(key) + " " + (root / dir).string() + "\n";
        }
        files += "ErrorLog " + (root / "log/error_log").string() + "\nAccessLog " + (root / "log/access_log").string() +
                 "\nPageLog " + (root / "log/page_log").string() + "\n";
        folder_.Write("cups-files.conf", files);
        output_ = root / "out" / "laser.prn";
        // The queue exists before cupsd starts, so no administration request is needed. Its name
        // has to match the PPD's file name and the name given to QueueChannel.
        folder_.Write("printers.conf", "<Printer laser>\nInfo Test laser\nDeviceURI file://" + output_.string() +
                                           "\nState Idle\nAccepting Yes\nShared No\n</Printer>\n");
        folder_.Write("ppd/laser.ppd", kPassThroughPpd);

        // argv holds pointers into these two strings, so they have to live until posix_spawn
        // returns.
        const std::string conf = (root / "cupsd.conf").string(), filesConf = (root / "cups-files.conf").string();
        // The -f option keeps cupsd in the foreground. Otherwise it would move to a child process,
        // and TearDown could not stop it through pid_.
        const char* argv[] = {kScheduler, "-f", "-c", conf.c_str(), "-s", filesConf.c_str(), nullptr};
        ASSERT_EQ(posix_spawn(&pid_, kScheduler, nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        // The socket's appearance is the sign that cupsd is up; 100 waits of 50 ms allow it about
        // 5 seconds.
        for (int i = 0; i < 100 && !std::filesystem::exists(socket_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(std::filesystem::exists(socket_))
            << "the scheduler did not start: " << Slurp(root / "log/error_log");
        // libcups keeps the server separately for each thread: cupsSetServer covers the calling
        // one, the variable those that look up their default later.
        setenv("CUPS_SERVER", socket_.c_str(), 1);
        cupsSetServer(socket_.c_str());
    }

    void TearDown() override
    {
        // Without this check a skipped test would call kill(-1, SIGTERM), which signals every
        // process the user may signal.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            // Waits for the exit, so cupsd no longer uses the folder when the fixture's members
            // are destroyed.
            waitpid(pid_, &status, 0);
        }
        cupsSetServer(nullptr);
        unsetenv("CUPS_SERVER");
    }

    // The file the queue writes, once it holds `size` bytes (or after 10 s).
    std::string Arrived(std::size_t size) const
    {
        for (int i = 0; i < 200; ++i) {
            std::error_code ignored;
            if (std::filesystem::exists(output_) && std::filesystem::file_size(output_, ignored) >= size) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // After the time limit this returns whatever is there, so a missing or short job fails the
        // caller's comparison instead of hanging the test.
        return Slurp(output_);
    }

    // A page of the laser device: a soft font, texts, a rule and a box.
    static void DrawPage(PrinterChannel& channel)
    {
        PrintJobOptions options;
        options.laserMode = 1;
        options.channel = &channel;
        PclPort port(&options, 51);
        port.BeginJob(0);
        port.BeginPage();
        port.SelectFont(0);
        port.DrawText(60, 100, "T1 GENERAL 1995");
        port.SelectFont(11);
        port.DrawText(60, 120, "Identification \x82t\xe9");
        port.SelectPen(0, pen_style::kSolid, 1);
        port.DrawLine(60, 130, 420, 130);
        port.SelectFillBrush(0, fill_style::kLightGray);
        const Rect box{300, 200, 420, 230};
        port.DrawBox(&box);
        port.EndPage();
        // Ends the port's job but not the channel's: a QueueChannel still needs FinishChannelJob
        // before the job is sent.
        port.EndJob();
    }

    testing::ScratchFolder folder_;
    testing::ScriptedMessageHost boxes_;  // no printer definitions here: the defaults
    std::string socket_;
    std::filesystem::path output_;
    pid_t pid_ = -1;
};

TEST_F(PrivateScheduler, PclJobArrivesByteForByte)
{
    FileChannel reference((folder_ / "reference.prn").string());
    DrawPage(reference);
    const std::string expected = folder_.ReadBack("reference.prn");
    // With an empty reference, a job that did not arrive would compare equal.
    ASSERT_GT(expected.size(), 50u);

    QueueChannel queue("laser", "Laser on LPT1:", "Quillon test job");
    DrawPage(queue);
    EXPECT_EQ(queue.JobId(), 0);  // nothing goes before the end of the job
    queue.FinishChannelJob();
    ASSERT_EQ(queue.error(), 0) << queue.errorDetail();
    EXPECT_GT(queue.JobId(), 0);
    EXPECT_EQ(Arrived(expected.size()), expected);
}

TEST_F(PrivateScheduler, RefusedAndStoppedJobsAreNotCountedAsPrinted)
{
    QueueChannel missing("no-such-queue", "Laser on LPT2:", "job");
    DrawPage(missing);
    missing.FinishChannelJob();
    EXPECT_NE(missing.error(), 0);
    EXPECT_FALSE(missing.errorDetail().empty());
    EXPECT_EQ(missing.JobId(), 0);

    QueueChannel stopped("laser", "Laser on LPT1:", "job");
    DrawPage(stopped);
    // Finishing after an abort must leave the job unsent, so its number stays 0.
    stopped.AbortChannel();
    stopped.FinishChannelJob();
    EXPECT_EQ(stopped.JobId(), 0);
    // Absence cannot be polled for: the pause gives a wrongly sent job time to reach the file
    // before the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(std::filesystem::exists(output_));  // nothing reached the printer
}

}  // namespace
}  // namespace quillon

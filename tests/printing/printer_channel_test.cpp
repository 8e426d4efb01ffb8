// Printer channels: a file channel appends job after job and a cancelled
// job leaves the file as it was; characters above 128 are translated; the
// first error is the one reported; a queue channel never hands over a job
// that failed or was stopped.
#include "printing/devices/printer_channel.h"

#include "tests/support/resource_fixtures.h"
#include "tests/support/scripted_message_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Runs each kind of channel through the calls a print job makes, then compares the bytes that
// arrived and the error code that was recorded. The channel object stands for the whole job while
// an open and close pair stands for one form, so a stop or failure in a later form also concerns
// the forms already closed. Errors are kept on the channel and read afterwards rather than
// returned by the calls. A scratch folder, /dev/full and a named pipe take the place of printers,
// and scripted message boxes answer the time-out question.
TEST(FileChannel, AppendsEveryJobAndAbortLeavesTheFileAsBefore)
{
    testing::ScratchFolder folder;
    const std::string path = (folder / "out.prn").string();
    {
        FileChannel job(path);
        job.OpenChannel();
        job.PutChannelString("one ");
        job.CloseChannel();
        job.OpenChannel();  // the next form of the same job appends
        job.WriteChannel("two ", 4);
        job.CloseChannel();
        EXPECT_EQ(job.error(), 0);
    }
    EXPECT_EQ(folder.ReadBack("out.prn"), "one two ");
    {
        // A new object is a new job, so what must survive is the eight bytes present at its first
        // open. If the second open took a fresh mark, the abort would drop "four" but leave "three
        // " behind.
        FileChannel cancelled(path);
        cancelled.OpenChannel();
        cancelled.PutChannelString("three ");
        cancelled.CloseChannel();
        cancelled.OpenChannel();
        cancelled.PutChannelString("four");
        cancelled.AbortChannel();
        EXPECT_EQ(cancelled.error(), channel_error::kAborted);
        // The second form was never closed by the caller, so the abort itself has to leave the
        // channel closed.
        EXPECT_EQ(cancelled.open(), 0);
    }
    EXPECT_EQ(folder.ReadBack("out.prn"), "one two ");  // the earlier job is kept whole
    {
        const std::string fresh = (folder / "new.prn").string();
        FileChannel cancelled(fresh);
        cancelled.OpenChannel();
        cancelled.PutChannelString("x");
        cancelled.AbortChannel();
        EXPECT_FALSE(std::filesystem::exists(fresh));  // the job made it, the job removes it
    }
    // The folder "missing" is never created, so the open fails. The put that follows must be
    // harmless, because callers do not check for an error between the two calls.
    FileChannel nowhere((folder / "missing" / "out.prn").string());
    nowhere.OpenChannel();
    nowhere.PutChannelString("lost");
    EXPECT_EQ(nowhere.open(), 0);
    EXPECT_EQ(nowhere.error(), channel_error::kOpen);
    nowhere.SetChannelError(channel_error::kWrite);
    EXPECT_EQ(nowhere.error(), channel_error::kOpen);  // the first error stays
}

TEST(FileChannel, AJobWithAFailedWriteIsTakenOutAtItsEnd)
{
    testing::ScratchFolder folder;
    folder.Write("out.prn", "kept\n");
    FileChannel job((folder / "out.prn").string());
    job.OpenChannel();
    job.PutChannelString("first form");
    job.CloseChannel();
    job.OpenChannel();
    job.PutChannelString("half of the second");
    // The scratch folder accepts the writes, so the failure is set by hand. The first form was
    // closed without error, yet it has to go as well, since half a job must not stay in the file.
    job.SetChannelError(channel_error::kWrite, "No space left on device");
    job.CloseChannel();
    job.FinishChannelJob();
    EXPECT_EQ(folder.ReadBack("out.prn"), "kept\n");
    EXPECT_EQ(job.error(), channel_error::kWrite);
}

TEST(FileChannel, WriteFailureIsRecorded)
{
    // On Linux /dev/full opens normally and refuses written bytes with ENOSPC. The error is
    // checked after the close because buffered bytes may reach the device only when the stream is
    // flushed.
    FileChannel full("/dev/full");
    full.OpenChannel();
    std::string block(70000, 'x');  // more than the stream's buffer
    full.WriteChannel(block.data(), block.size());
    full.CloseChannel();
    EXPECT_EQ(full.error(), channel_error::kWrite);
}

TEST(PrinterChannel, TranslatesOnlyAbove128)
{
    testing::ScratchFolder folder;
    // The entries for 0x80 and 0x41 are there to be ignored, and the table is not sorted, so a
    // lookup must not count on order.
    std::array<CharacterTranslation, 4> table{{{0x82, "e"}, {0x80, "C"}, {0x85, ""}, {0x41, "Z"}}};
    struct Case {
        std::string text;
        std::string sent;
    };
    const Case cases[] = {
        {"caf\x82", "cafe"},  {"\x80\x41", "\x80\x41"},  // 128 and below are never translated
        {"a\x85z", "az"},                                // an empty replacement sends nothing
        {"\x90t\x90", "EtE"},                            // 0x90 without an entry is "E"
        {"\xff", "\xff"},     {"", ""},
    };
    for (const Case& c : cases) {
        const std::string name = (folder / "t.prn").string();
        // File channels append, so without the removal the second case would read back "cafe" in
        // front of its own bytes.
        std::filesystem::remove(name);
        FileChannel file(name);
        file.SetTranslationTable(table);
        file.OpenChannel();
        file.PutChannelString(c.text);
        file.CloseChannel();
        EXPECT_EQ(folder.ReadBack("t.prn"), c.sent) << c.text;

        QueueChannel queue("nowhere", "test", "test");
        queue.SetTranslationTable(table);
        // The job is never finished here, so the translated bytes can be looked at in Pending
        // without a real queue.
        queue.PutChannelString(c.text);
        EXPECT_EQ(std::string(queue.Pending().begin(), queue.Pending().end()), c.sent) << c.text;
    }
    // Without a table nothing is translated, 0x90 included.
    QueueChannel plain("nowhere", "test", "test");
    plain.PutChannelString("\x90\x82");
    EXPECT_EQ(std::string(plain.Pending().begin(), plain.Pending().end()), "\x90\x82");
}

TEST(PrinterChannel, ErrorTextsNameTheChannel)
{
    // kAborted selects 701 and kWrite 703, while a code without its own text, such as 9, ends at
    // 710. The channel's name replaces %s.
    testing::ResourceFixture texts({{{3002, 701, "Printing on %s was stopped.", "Arrêt sur %s."},
                                     {3002, 703, "Writing to %s failed.", "Échec sur %s."},
                                     {3002, 710, "Unknown error on %s.", "Erreur sur %s."}}});
    FileChannel file("report.prn");
    file.SetChannelError(channel_error::kWrite);
    file.SetChannelError(channel_error::kAborted);
    EXPECT_EQ(file.ChannelErrorText(), "Writing to report.prn failed.");
    QueueChannel queue("", "Laser on LPT1:", "job");
    // The detail passed with the code follows on a second line. The odd ":." in the expected text
    // is the colon of the name followed by the full stop of the message.
    queue.SetChannelError(9, "the queue refused the job");
    EXPECT_EQ(queue.ChannelErrorText(), "Unknown error on Laser on LPT1:.\nthe queue refused the job");
    NullChannel null;
    EXPECT_EQ(null.ChannelName(), "NULL");
    null.AbortChannel();
    EXPECT_EQ(null.ChannelErrorText(), "Printing on NULL was stopped.");
}

TEST(QueueChannel, StoppedOrFailedJobsAreNotHandedOver)
{
    QueueChannel stopped("nowhere", "test", "test");
    stopped.OpenChannel();
    stopped.PutChannelString("half a job");
    stopped.AbortChannel();
    stopped.FinishChannelJob();
    // An id of 0 means that no job was handed over. The finish comes after the abort on purpose,
    // as it must not revive the job.
    EXPECT_EQ(stopped.JobId(), 0);
    EXPECT_TRUE(stopped.Pending().empty());
    EXPECT_EQ(stopped.error(), channel_error::kAborted);

    // There is no abort this time, so finishing has to look at the recorded error and not just at
    // whether bytes are waiting.
    QueueChannel failed("nowhere", "test", "test");
    failed.PutChannelString("bytes");
    failed.SetChannelError(channel_error::kWrite);
    failed.FinishChannelJob();
    EXPECT_EQ(failed.JobId(), 0);
    EXPECT_EQ(failed.error(), channel_error::kWrite);
}

TEST(DeviceChannel, WritesToTheDeviceFile)
{
    testing::ScratchFolder folder;
    const std::string path = (folder / "lp0").string();
    folder.Write("lp0", "");
    DeviceChannel port(path, "Laser on LPT1:", 0);
    port.OpenChannel();
    // The literal is split because a \x escape takes in every hexadecimal digit after it, and E is
    // one.
    port.PutChannelString(
        "\x1b"
        "E");
    port.CloseChannel();
    EXPECT_EQ(port.error(), 0);
    EXPECT_EQ(folder.ReadBack("lp0"),
              "\x1b"
              "E");
    DeviceChannel missing((folder / "none" / "lp9").string(), "x", 1);
    missing.OpenChannel();
    EXPECT_EQ(missing.error(), channel_error::kOpen);
}

TEST(DeviceChannel, APrinterThatTakesNothingAsksToStopOrRetry)
{
    testing::ScratchFolder folder;
    const std::string fifo = (folder / "lp1").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The reading end must be open before the channel opens the pipe: a writer without a reader
    // would block, or fail if it does not wait. O_NONBLOCK lets this open return although no
    // writer exists yet.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // a printer that never reads
    ASSERT_GE(reader, 0);
    testing::ResourceFixture texts({{{900, 78, "The printer on LPT%d is not responding.", "LPT%d ne répond pas."}}});
    testing::ScriptedMessageHost boxes;
    boxes.Answer(kButtonCancel);  // the second button: retry
    boxes.Answer(kButtonYes);     // the first: stop
    DeviceChannel port(fifo, "Draft on LPT2:", 1);
    // With no time allowed, the question comes as soon as the pipe is full and the test does not
    // have to wait.
    port.SetTimeOut(0);
    port.OpenChannel();
    // That is 1,048,576 bytes against the 65,536 a Linux pipe holds by default, so the write
    // sticks partway and a retry finds no more room.
    const std::string block(1 << 20, 'x');  // more than the pipe holds
    port.WriteChannel(block.data(), block.size());
    ::close(reader);
    ASSERT_EQ(boxes.Boxes().size(), 2u);  // asked, retried, asked again, stopped
    EXPECT_EQ(boxes.Boxes()[0].index, 78);
    EXPECT_EQ(boxes.Boxes()[0].text, "The printer on LPT2 is not responding.");
    // Stopping also aborts the channel, so the time-out must be recorded first or kAborted would
    // take its place.
    EXPECT_EQ(port.error(), channel_error::kTimeOut);  // not the abort
    EXPECT_EQ(port.open(), 0);

    // Where the question cannot be shown the write stops.
    const int again = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    // Dropping the two earlier boxes lets the count below cover this write alone. A missing answer
    // must not be taken as a retry, which would ask again without end.
    boxes.Clear();
    boxes.Answer(std::nullopt);
    DeviceChannel unseen(fifo, "Draft on LPT2:", 1);
    unseen.SetTimeOut(0);
    unseen.OpenChannel();
    unseen.WriteChannel(block.data(), block.size());
    ::close(again);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(unseen.error(), channel_error::kTimeOut);
}

}  // namespace
}  // namespace quillon

// Each fault the simulator can inject behaves as its name says.
#include "SimTestFrames.h"

#include "tests/support/SimFixture.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace SimTest;

namespace {

class SimFault : public SimFixture
{
  protected:
    void SetUp() override
    {
        StartSim(1);
        ASSERT_EQ(link.Connect(1, AmpAddress(0), TcpLink::DefaultPort, 2000), TcpLink::Ok);
    }
    int request(const std::vector<uint8_t>& frame, std::vector<uint8_t>& reply, int waitMs)
    {
        if (link.Send(1, frame) != TcpLink::Ok)
            return TcpLink::ErrWriteFailed;
        return link.Receive(1, reply, waitMs);
    }
    // Writes the frames in one go and reads `length` bytes. The simulator answers a connection's
    // frames in order, so a reply that must not come would be read before the ones that must.
    std::vector<uint8_t> requestAll(std::initializer_list<std::vector<uint8_t>> frames, size_t length)
    {
        std::vector<uint8_t> all;
        for (const auto& f : frames)
            all.insert(all.end(), f.begin(), f.end());
        std::vector<uint8_t> reply(length);
        if (request(all, reply, ReplyWaitMs) != TcpLink::Ok)
            reply.clear();
        return reply;
    }
    TcpLink link;
};

TEST_F(SimFault, NoReplyTakesTheRequestButStaysSilent)
{
    Amp(0).SetFault(Sim::FaultKind::NoReply, 4);
    // The first reply to come is the one to the frame after the silent one.
    EXPECT_TRUE(AckAt(requestAll({Frame(4, {0, 0, 55}), Frame(1)}, 5), 0, 1));
    EXPECT_EQ(Amp(0).MemoryByte(192 + 75), 55);
    EXPECT_TRUE(link.IsConnected(1));
    Amp(0).ClearFault();
    EXPECT_TRUE(AckAt(requestAll({Frame(4, {0, 0, 56})}, 5), 0, 4));
}

TEST_F(SimFault, ShortReplySendsOnlyHalf)
{
    Amp(0).SetFault(Sim::FaultKind::ShortReply, 27);
    // The meter reply is 105 bytes; its first half comes, then straight away the reply to the
    // next frame (other commands are not affected).
    const auto replies = requestAll({Frame(27), Frame(0, {}, 0)}, 52 + 30);
    ASSERT_EQ(replies.size(), 52u + 30u);
    EXPECT_EQ(replies[0], 0xF0);
    EXPECT_EQ(replies[3], 27);
    EXPECT_TRUE(IdentifyAt(replies, 52));
}

TEST_F(SimFault, LateReplyArrivesAfterTheTimeOutAndIsDiscardedBeforeTheNextRequest)
{
    // The simulator's time moves only when the test moves it: the reply is late by construction.
    Runner().sim().HoldClock();
    Sim::Fault fault;
    fault.kind = Sim::FaultKind::LateReply;
    fault.command = 27;
    fault.count = 1;
    fault.lateMs = 300;
    Amp(0).SetFault(fault);
    std::vector<uint8_t> meter(105);
    EXPECT_EQ(request(Frame(27), meter, 50), TcpLink::ErrTimeout);
    // It does come, once its time has passed.
    ASSERT_TRUE(WaitFor([&] { return Amp(0).FrameCount(27) == 1; }));
    Runner().sim().AdvanceClock(std::chrono::milliseconds(fault.lateMs - 1));
    // Not yet: a request meanwhile is answered by itself, and the late reply still follows it.
    std::vector<uint8_t> ack(5);
    ASSERT_EQ(request(Frame(1), ack, ReplyWaitMs), TcpLink::Ok);
    EXPECT_EQ(ack[3], 1);
    Runner().sim().AdvanceClock(std::chrono::milliseconds(1));
    EXPECT_EQ(link.Receive(1, meter, ReplyWaitMs), TcpLink::Ok);
    EXPECT_EQ(meter[3], 27);

    // Once more, and this time let it sit unread: the next request must not see it.
    Amp(0).SetFault(fault);
    EXPECT_EQ(request(Frame(27), meter, 50), TcpLink::ErrTimeout);
    ASSERT_TRUE(WaitFor([&] { return Amp(0).FrameCount(27) == 2; }));
    Runner().sim().AdvanceClock(std::chrono::milliseconds(fault.lateMs));
    std::vector<uint8_t> identify(30);
    ASSERT_EQ(request(Frame(0, {}, 0), identify, ReplyWaitMs), TcpLink::Ok);
    EXPECT_EQ(identify[3], 0);
    EXPECT_EQ(identify[4], 0x70);
    EXPECT_EQ(identify[29], 0xF7);
}

TEST_F(SimFault, GarbageHasTheRightLengthAndNoValidContent)
{
    Amp(0).SetFault(Sim::FaultKind::Garbage, 0);
    // 30 bytes of garbage in place of the identify reply, then the next reply right after them.
    const auto replies = requestAll({Frame(0, {}, 0), Frame(1)}, 30 + 5);
    ASSERT_EQ(replies.size(), 30u + 5u);
    EXPECT_NE(replies[0], 0xF0);
    EXPECT_NE(replies[4], 0x70);
    EXPECT_TRUE(AckAt(replies, 30, 1));
}

TEST_F(SimFault, DropConnectionClosesTheLink)
{
    Amp(0).SetFault(Sim::FaultKind::DropConnection, 27);
    std::vector<uint8_t> reply(5);
    EXPECT_EQ(request(Frame(1), reply, ReplyWaitMs), TcpLink::Ok);
    std::vector<uint8_t> meter(105);
    EXPECT_EQ(request(Frame(27), meter, ReplyWaitMs), TcpLink::ErrConnectionLost);
    EXPECT_FALSE(link.IsConnected(1));
    // The amplifier itself is still there for a new connection.
    Amp(0).ClearFault();
    ASSERT_EQ(link.Connect(1, AmpAddress(0), TcpLink::DefaultPort, 2000), TcpLink::Ok);
    EXPECT_EQ(request(Frame(27), meter, ReplyWaitMs), TcpLink::Ok);
}

TEST_F(SimFault, BadIdentifySpoilsOnlyTheIdentifyReply)
{
    Amp(0).SetFault(Sim::FaultKind::BadIdentify);
    std::vector<uint8_t> reply(30);
    ASSERT_EQ(request(Frame(0, {}, 0), reply, ReplyWaitMs), TcpLink::Ok);
    EXPECT_NE(reply[4], 0x70);
    EXPECT_EQ(reply[12], 12);
    std::vector<uint8_t> ack(5);
    EXPECT_EQ(request(Frame(1), ack, ReplyWaitMs), TcpLink::Ok);
}

TEST_F(SimFault, CountedFaultClearsItself)
{
    Amp(0).SetFault(Sim::FaultKind::NoReply, -1, 2);
    // Two frames go unanswered, the third and fourth are answered.
    const auto replies = requestAll({Frame(1), Frame(1), Frame(1), Frame(0, {}, 0)}, 5 + 30);
    EXPECT_TRUE(AckAt(replies, 0, 1));
    EXPECT_TRUE(IdentifyAt(replies, 5));
    EXPECT_EQ(Amp(0).CurrentFault().kind, Sim::FaultKind::None);
}

TEST_F(SimFault, SkippedFramesAreAnsweredBeforeTheFaultBegins)
{
    Amp(0).SetFault(Sim::Fault{Sim::FaultKind::NoReply, 1, 1, 0, 2});
    std::vector<uint8_t> reply(5);
    EXPECT_EQ(request(Frame(4, {0, 0, 55}), reply, ReplyWaitMs), TcpLink::Ok); // another command
    EXPECT_EQ(request(Frame(1), reply, ReplyWaitMs), TcpLink::Ok);
    EXPECT_EQ(request(Frame(1), reply, ReplyWaitMs), TcpLink::Ok);
    // The third goes unanswered and spends the fault; the fourth is answered.
    const auto replies = requestAll({Frame(1), Frame(1), Frame(0, {}, 0)}, 5 + 30);
    EXPECT_TRUE(AckAt(replies, 0, 1));
    EXPECT_TRUE(IdentifyAt(replies, 5));
}

TEST_F(SimFault, IdentityCanBeChangedForConnectTests)
{
    Amp(0).SetModelType(3);
    Amp(0).SetUniqueId({1, 2, 3, 4, 5, 6});
    Amp(0).SetFirmwareVersion(8, 2);
    Amp(0).SetName("OTHER");
    Amp(0).SetDeviceAddress(42);
    std::vector<uint8_t> reply(30);
    ASSERT_EQ(request(Frame(0, {}, 0), reply, ReplyWaitMs), TcpLink::Ok);
    EXPECT_EQ(reply[2], 42);
    EXPECT_EQ(reply[12], 3);
    EXPECT_EQ(reply[6], 1);
    EXPECT_EQ(reply[11], 6);
    EXPECT_EQ(std::string(reply.begin() + 13, reply.begin() + 29), "OTHER           ");
    std::vector<uint8_t> settings(197);
    ASSERT_EQ(request(ReadFrame(0, 192), settings, ReplyWaitMs), TcpLink::Ok);
    EXPECT_EQ(settings[4 + 1] * 10 + settings[4 + 2], 82);
}

TEST_F(SimFault, DroppingConnectionsFromTheTestSideClosesThem)
{
    Runner().sim().DropConnections(0);
    std::vector<uint8_t> reply(5);
    // The close may race the send; either way no reply comes and the link ends up closed.
    EXPECT_NE(request(Frame(1), reply, ReplyWaitMs), TcpLink::Ok);
    EXPECT_FALSE(link.IsConnected(1));
}

} // namespace

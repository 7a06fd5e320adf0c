#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ipc/bus.h"
#include "raw_peer.h"
#include "window/message_loop.h"

namespace {

using ipc_test::kHelloFrame;
using ipc_test::kPostFrame;
using ipc_test::kReplyFrame;
using ipc_test::kSendFrame;
using ipc_test::kWelcomeFrame;
using ipc_test::RawPeer;

constexpr const char* kToken = "9a8b7c6d5e4f30211203f4e5d6c7b8a9";

TEST(BusPeer, OnlyAnAcceptedPeerIsHeardAndOnlyForCodesThatCross) {
  window::SetProcessSlot(1);
  auto bus = ipc::Bus::Serve(kToken);
  ASSERT_TRUE(bus);
  std::vector<UINT> heard;
  const HWND frame = window::CreateWindowModel({"Frame", "Velmo", 0, 0, 0, {}}, [&](HWND, UINT m, WPARAM, LPARAM) {
    heard.push_back(m);
    return LRESULT{42};
  });
  heard.clear();
  std::uint32_t reply[11] = {};

  // A send without the hello is not acted on, and the connection is closed.
  RawPeer stranger;
  ASSERT_TRUE(stranger.connected());
  stranger.Write(kSendFrame, 1, frame, WM_USER + 1);
  EXPECT_FALSE(stranger.Read(reply));
  EXPECT_TRUE(heard.empty());

  // A wrong token is refused the same way.
  RawPeer impostor;
  impostor.Write(kHelloFrame, 0, 0, 0, "9a8b7c6d5e4f30211203f4e5d6c7b8a0");
  impostor.Write(kSendFrame, 1, frame, WM_USER + 1);
  EXPECT_FALSE(impostor.Read(reply));
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(bus->HasPeer());

  // The accepted peer is heard; a system code from it is ignored and answered 0.
  RawPeer plan;
  plan.Write(kHelloFrame, 0, 0, 0, kToken);
  ASSERT_TRUE(plan.Read(reply));
  EXPECT_EQ(kWelcomeFrame, reply[0]);
  EXPECT_TRUE(bus->HasPeer());
  plan.Write(kSendFrame, 7, frame, WM_DESTROY);
  ASSERT_TRUE(plan.Read(reply));
  EXPECT_EQ(kReplyFrame, reply[0]);
  EXPECT_EQ(7u, reply[1]);
  EXPECT_EQ(0u, reply[6]);
  EXPECT_TRUE(IsWindow(frame));
  plan.Write(kSendFrame, 8, frame, WM_USER + 1);
  ASSERT_TRUE(plan.Read(reply));
  EXPECT_EQ(8u, reply[1]);
  EXPECT_EQ(42u, reply[6]);
  EXPECT_EQ((std::vector<UINT>{WM_USER + 1}), heard);

  // A second process with the right token is refused while the first is connected.
  RawPeer second;
  second.Write(kHelloFrame, 0, 0, 0, kToken);
  EXPECT_FALSE(second.Read(reply));
  DestroyWindow(frame);
}

// The peer the tests below accept: it greets the bus and reads its welcome.
void Greet(RawPeer& peer) {
  std::uint32_t welcome[11] = {};
  peer.Write(kHelloFrame, 0, 0, 0, kToken);
  ASSERT_TRUE(peer.Read(welcome));
  ASSERT_EQ(kWelcomeFrame, welcome[0]);
}

TEST(BusPeer, AReplyNobodyWaitsForAnswersNoLaterCall) {
  window::SetProcessSlot(1);
  auto bus = ipc::Bus::Serve(kToken);
  ASSERT_TRUE(bus);
  bus->SetProbeTimeout(200);
  RawPeer plan;
  Greet(plan);
  // Replies in advance for the sequences the next calls will take; the bus must not keep them.
  for (std::uint32_t sequence = 1; sequence <= 3; ++sequence) plan.Write(kReplyFrame, sequence, 0, 0, "", 99);
  for (int pass = 0; pass < 20; ++pass) window::ProcessPendingWork();
  // The peer never answers this send: it times out with 0 instead of taking a stored reply.
  EXPECT_EQ(0, bus->Send(0x02000001, WM_USER + 1, 0, 0));
  EXPECT_TRUE(bus->HasPeer());
}

// The peer posts and ends. The bus reads that first, or this side writes to the peer before and finds it
// gone: either way what the peer sent before its end is handled.
TEST(BusPeer, APostSentJustBeforeThePeerEndsIsStillHandled) {
  window::SetProcessSlot(1);
  struct Case {
    const char* first;
    std::function<void(ipc::Bus&)> act;
  } cases[] = {
      {"the bus reads",
       [](ipc::Bus& bus) {
         for (int pass = 0; pass < 200 && bus.HasPeer(); ++pass) {
           window::ProcessPendingWork();
           poll(nullptr, 0, 1);
         }
       }},
      {"a post to the peer", [](ipc::Bus& bus) { EXPECT_FALSE(bus.Post(0x02000001, WM_USER + 1, 0, 0)); }},
      {"a send to the peer", [](ipc::Bus& bus) { EXPECT_EQ(0, bus.Send(0x02000001, WM_USER + 1, 0, 0)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    auto bus = ipc::Bus::Serve(kToken);
    ASSERT_TRUE(bus);
    bus->SetProbeTimeout(200);
    std::vector<UINT> heard;
    const HWND frame = window::CreateWindowModel({"Frame", "Quillar", 0, 0, 0, {}}, [&](HWND, UINT m, WPARAM, LPARAM) {
      heard.push_back(m);
      return LRESULT{0};
    });
    heard.clear();
    RawPeer plan;
    Greet(plan);
    plan.Write(kPostFrame, 0, frame, WM_USER + 7);
    plan.Close();
    c.act(*bus);
    for (int pass = 0; pass < 5; ++pass) window::ProcessPendingWork();
    EXPECT_FALSE(bus->HasPeer());
    EXPECT_EQ((std::vector<UINT>{WM_USER + 7}), heard);
    DestroyWindow(frame);
  }
}

}  // namespace

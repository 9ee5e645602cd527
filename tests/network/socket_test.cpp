// TCP with time-outs against loopback peers: connecting, sending and receiving with their
// codes, the close seen at once, the drain, and hosts that never resolve.
#include "core/system/timer.h"
#include "loopbackpeer.h"
#include "network/socket/socket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using winsock::INVALID_SOCKET;
using winsock::SOCKET;

namespace
{
class SocketTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(TSocket::InitSockets(), 0); }
    void TearDown() override
    {
        TSocket::Close(&m_Socket);
        TSocket::CleanupSockets();
    }

    static double Seconds(std::chrono::steady_clock::time_point since)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    }

    SOCKET m_Socket = INVALID_SOCKET;
};
} // namespace

TEST_F(SocketTest, ConnectCodes)
{
    // Nothing listens: refused (5), not left to run out of time (6); the variable empty again.
    EXPECT_EQ(TSocket::Connect(&m_Socket, "127.0.0.1", 300, TLoopbackPeer::ClosedPort()), 5u);
    EXPECT_EQ(m_Socket, INVALID_SOCKET);
    // Refused by the system at once (no route for it), never sent: refused too.
    EXPECT_EQ(TSocket::Connect(&m_Socket, "255.255.255.255", 300, 80), 5u);
    // The reserved domain is refused without a lookup.
    const u32 lookups = TSocket::GetLookupCount();
    for (const char* host : {"accounts.invalid", "INVALID.", ""})
        EXPECT_EQ(TSocket::Connect(&m_Socket, host, 300, 80), 1u) << host;
    EXPECT_EQ(TSocket::GetLookupCount(), lookups);
    EXPECT_FALSE(TSocket::IsReservedInvalid("notinvalid"));

    TLoopbackPeer peer([](TPeerConnection& connection) { connection.ReadToEnd(500); });
    EXPECT_EQ(TSocket::Connect(&m_Socket, "127.0.0.1", 300, peer.Port()), 0u);
    // A variable that holds a socket is not connected again.
    const SOCKET held = m_Socket;
    EXPECT_EQ(std::vector<u32>({TSocket::Connect(&m_Socket, "127.0.0.1", 300, peer.Port()), m_Socket == held,
                                TSocket::Close(&m_Socket), TSocket::Close(&m_Socket)}),
              std::vector<u32>({1, 1, 0, 1}));

    u32 address = 0;
    u16 port = 0;
    EXPECT_EQ(TSocket::Resolve("127.0.0.1", 4711, &address, &port), 0u);
    EXPECT_EQ(std::tuple(address, port), std::tuple(0x0100007Fu, static_cast<u16>((4711 >> 8) | ((4711 & 0xFF) << 8))));
    EXPECT_EQ(TSocket::Resolve("telemetry.invalid", 80, &address, &port), 3u);

    // Nobody takes the connection.
    TFullListener full;
    const auto start = std::chrono::steady_clock::now();
    // Out of time (6), and not before it.
    EXPECT_EQ(TSocket::Connect(&m_Socket, "127.0.0.1", 200, full.Port()), 6u);
    EXPECT_GE(Seconds(start), 0.19);
    EXPECT_EQ(m_Socket, INVALID_SOCKET);
}

TEST_F(SocketTest, ReceiveWaitsForWholeLengthsAndSeesTheClose)
{
    // Two bytes of four, then the peer waits: out of time.
    TLoopbackPeer waiting([](TPeerConnection& connection) {
        connection.Write("ab");
        connection.Sleep(600);
    });
    ASSERT_EQ(TSocket::Connect(&m_Socket, "127.0.0.1", 300, waiting.Port()), 0u);
    char buffer[8] = {};
    // Out of time (3) and not before it; a receive that waited on would see the close (2).
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(TSocket::Receive(&m_Socket, 150, buffer, 4), 3u);
    EXPECT_GE(Seconds(start), 0.14);
    TSocket::Close(&m_Socket);

    // Two bytes, then the peer closes: the end is seen (2), not waited out (3).
    TLoopbackPeer closing([](TPeerConnection& connection) { connection.Write("ab"); });
    ASSERT_EQ(TSocket::Connect(&m_Socket, "127.0.0.1", 300, closing.Port()), 0u);
    EXPECT_EQ(TSocket::Receive(&m_Socket, 2000, buffer, 4), 2u);
    TSocket::Close(&m_Socket);

    // Bytes that trickle in one at a time still make the whole length.
    TLoopbackPeer trickling([](TPeerConnection& connection) {
        connection.Trickle("wxyz", 20);
        connection.Sleep(100);
    });
    ASSERT_EQ(TSocket::Connect(&m_Socket, "127.0.0.1", 300, trickling.Port()), 0u);
    EXPECT_EQ(TSocket::Receive(&m_Socket, 1000, buffer, 4), 0u);
    EXPECT_EQ(std::string(buffer, 4), "wxyz");
    // A zero length does nothing; no socket gives 4.
    EXPECT_EQ(TSocket::Receive(&m_Socket, 100, buffer, 0), 0u);
    TSocket::Close(&m_Socket);
    EXPECT_EQ(TSocket::Receive(&m_Socket, 100, buffer, 4), 4u);
    EXPECT_EQ(TSocket::Send(&m_Socket, "x", 1, 100), 4u);
    EXPECT_EQ(TSocket::WaitReadable(&m_Socket, 10), 4u);
    EXPECT_EQ(TSocket::WaitWritable(&m_Socket, 10), 4u);
}

TEST_F(SocketTest, SendCodesAndTheDrain)
{
    TLoopbackPeer reader([](TPeerConnection& connection) {
        connection.ReadToEnd(10000);
        connection.Write("bye");
    });
    ASSERT_EQ(TSocket::Connect(&m_Socket, "127.0.0.1", 300, reader.Port()), 0u);
    // More than the socket's buffers hold: the send goes on, part by part, while it has time.
    const std::string message(16 << 20, 'm');
    EXPECT_EQ(TSocket::Send(&m_Socket, message.data(), static_cast<u32>(message.size()), 10000), 0u);
    EXPECT_EQ(TSocket::Send(&m_Socket, message.data(), 0, 1000), 0u);
    // The drain ends the sending side, so the peer's read ends; its answer is read and dropped.
    TSocket::ShutdownAndDrain(&m_Socket);
    EXPECT_EQ(m_Socket, INVALID_SOCKET);
    ASSERT_TRUE(reader.WaitForConnections(1));
    EXPECT_EQ(reader.Received()[0], message);

    // A peer that never reads: the send runs out of time (3); one that waited on would fail
    // (2) when the peer closes. The peer stays far longer than the send's limit: a loaded or
    // emulated machine may take most of a second to fill the socket's buffers, and seconds to
    // fill the flood itself: it is made before the peer starts its wait.
    const std::string flood(64 << 20, 'f');
    TLoopbackPeer stalled([](TPeerConnection& connection) { connection.Sleep(3000); });
    ASSERT_EQ(TSocket::Connect(&m_Socket, "127.0.0.1", 300, stalled.Port()), 0u);
    EXPECT_EQ(TSocket::Send(&m_Socket, flood.data(), static_cast<u32>(flood.size()), 150), 3u);
    TSocket::Close(&m_Socket);
    // A peer that closed: the send fails, and no signal ends the program.
    TLoopbackPeer gone([](TPeerConnection&) {});
    ASSERT_EQ(TSocket::Connect(&m_Socket, "127.0.0.1", 300, gone.Port()), 0u);
    ASSERT_TRUE(gone.WaitForConnections(1));
    TPeerConnection::Sleep(50);
    u32 result = 0;
    for (int i = 0; i < 20 && result == 0; ++i)
        result = TSocket::Send(&m_Socket, flood.data(), 65536, 200);
    EXPECT_EQ(result, 2u);
}

// The socket layer's own refusals answer as WinSock does, each with its code as the thread's last
// error: another version's start and a cleanup too many, a socket of another family or kind, one
// the system cannot give (no descriptor left, in a child), and a host that is not found.
TEST_F(SocketTest, TheLayersRefusalsLeaveTheirWindowsCodes)
{
    winsock::WSADATA data;
    std::memset(&data, 0x55, sizeof data);
    EXPECT_EQ(winsock::WSAStartup(0x0101, &data), winsock::WSAVERNOTSUPPORTED);
    ASSERT_EQ(winsock::WSAStartup(0x0202, &data), 0);
    EXPECT_EQ(std::vector<int>({data.wVersion, data.wHighVersion, data.iMaxSockets}), std::vector<int>({0x0202, 0x0202, 0}));
    EXPECT_EQ(std::string(data.szDescription) + "/" + data.szSystemStatus, "WinSock 2.0/Running");
    EXPECT_EQ(winsock::WSACleanup(), 0);
    EXPECT_EQ(winsock::WSACleanup(), 0) << "the fixture's start";
    EXPECT_EQ(winsock::WSACleanup(), winsock::SOCKET_ERROR);
    EXPECT_EQ(winsock::WSAGetLastError(), 10093);
    ASSERT_EQ(TSocket::InitSockets(), 0);

    // The C library's macros take the names AF_INET and SOCK_STREAM here: their Windows values.
    constexpr int kInet = 2, kStream = 1;
    for (const auto& [family, type] : {std::pair{kInet, 2}, {23, kStream}})
    {
        EXPECT_EQ(winsock::socket(family, type, 0), INVALID_SOCKET) << family << " " << type;
        EXPECT_EQ(winsock::WSAGetLastError(), winsock::WSAEAFNOSUPPORT);
    }
    EXPECT_EXIT(
        {
            rlimit none;
            none.rlim_cur = none.rlim_max = 0;
            setrlimit(RLIMIT_NOFILE, &none);
            const bool refused = winsock::socket(kInet, kStream, 6) == INVALID_SOCKET;
            std::_Exit(refused && winsock::WSAGetLastError() == winsock::WSAEMFILE ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // A copy started with its standard input closed gets descriptor 0 for its first socket.
    EXPECT_EXIT(
        {
            close(0);
            std::_Exit(winsock::socket(kInet, kStream, 6) == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // Asked for a numeric host, a name is not found, never looked up (the hosts file knows it).
    winsock::addrinfo hints = {};
    hints.ai_flags = winsock::AI_NUMERICHOST;
    winsock::addrinfo* found = &hints;
    EXPECT_EQ(winsock::getaddrinfo("localhost", "80", &hints, &found), winsock::WSAHOST_NOT_FOUND);
    EXPECT_EQ(std::tuple(found, winsock::WSAGetLastError()), std::tuple(static_cast<winsock::addrinfo*>(nullptr), winsock::WSAHOST_NOT_FOUND));
}

// Each set keeps its own ready sockets, a set zeroed and filled again included (its array still
// holds the last fill's sockets past its count), and SO_ERROR is the only option asked.
TEST_F(SocketTest, SelectKeepsEachSetsReadySocketsAlone)
{
    TLoopbackPeer talking([](TPeerConnection& connection) {
        connection.Write("x");
        connection.Sleep(1000);
    });
    TLoopbackPeer gone([](TPeerConnection& connection) { connection.Write("x"); });
    SOCKET other = INVALID_SOCKET;
    ASSERT_EQ(TSocket::Connect(&m_Socket, "127.0.0.1", 300, talking.Port()), 0u);
    ASSERT_EQ(TSocket::Connect(&other, "127.0.0.1", 300, gone.Port()), 0u);
    char bytes[2];
    EXPECT_EQ(TSocket::Receive(&other, 2000, bytes, 2), 2u) << "the end seen";
    EXPECT_EQ(TSocket::WaitReadable(&m_Socket, 2000), 0u);
    // Closed both ways: hung up, which every set's wait sees.
    EXPECT_EQ(winsock::shutdown(other, winsock::SD_SEND), 0);
    winsock::fd_set read, write, except;
    const winsock::timeval wait = {2, 0};
    winsock::FdZero(&read);
    winsock::FdSet(m_Socket, &read);
    winsock::FdSet(other, &read);
    EXPECT_EQ(winsock::select(0, &read, nullptr, nullptr, &wait), 2);
    winsock::FdZero(&read);
    winsock::FdSet(m_Socket, &read);
    winsock::FdZero(&write);
    winsock::FdSet(other, &write);
    winsock::FdZero(&except);
    winsock::FdSet(m_Socket, &except);
    EXPECT_EQ(winsock::select(0, &read, &write, &except, &wait), 2);
    EXPECT_EQ(std::vector<unsigned>({read.fd_count, except.fd_count, winsock::FdIsSet(other, &read) != 0,
                                     winsock::FdIsSet(other, &write) != 0}),
              std::vector<unsigned>({1, 0, 0, 1}));
    // A set holds 64 sockets: the 65th is left out, not written past its end.
    winsock::FdZero(&except);
    for (SOCKET s = 1000; s <= 1000 + winsock::FD_SET_CAPACITY; ++s)
        winsock::FdSet(s, &except);
    EXPECT_EQ(except.fd_count, winsock::FD_SET_CAPACITY);
    EXPECT_FALSE(winsock::FdIsSet(1000 + winsock::FD_SET_CAPACITY, &except));

    int error = -1, length = 4;
    EXPECT_EQ(winsock::getsockopt(other, 0xFFFF, 0x1008, reinterpret_cast<char*>(&error), &length),
              winsock::SOCKET_ERROR);
    EXPECT_EQ(winsock::WSAGetLastError(), winsock::WSAEINVAL);
    EXPECT_EQ(error, -1);
    // A signal that cut an earlier call short left errno at EINTR: a wait that succeeds or runs
    // out of time is not run again (in a child that an alarm ends).
    EXPECT_EXIT(
        {
            alarm(20);
            errno = EINTR;
            const bool ready = winsock::select(0, nullptr, &write, nullptr, &wait) == 1;
            const winsock::timeval none = {};
            std::_Exit(ready && winsock::select(0, nullptr, nullptr, nullptr, &none) == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // Nothing to move is no failure.
    EXPECT_EQ(winsock::send(m_Socket, "", 0, 0), 0);
    EXPECT_EQ(winsock::recv(m_Socket, bytes, 0, 0), 0);
    TSocket::Close(&other);
}

// A failed call leaves the Windows code of the system's reason: no socket, none connected, one
// whose own sending side is shut, a command the layer does not know.
TEST_F(SocketTest, FailedCallsLeaveTheWindowsCodeOfTheirReason)
{
    TLoopbackPeer peer([](TPeerConnection& connection) {
        connection.ReadToEnd(1000);
        connection.Write("y");
    });
    ASSERT_EQ(TSocket::Connect(&m_Socket, "127.0.0.1", 300, peer.Port()), 0u);
    ASSERT_EQ(winsock::shutdown(m_Socket, winsock::SD_SEND), 0);
    const SOCKET unconnected = winsock::socket(2, 1, 6);
    const SOCKET none = 4000;
    winsock::sockaddr_in address = {2, 0, {0x0100007F}, {}};
    char byte = 0;
    std::uint32_t value = 1;
    const std::pair<std::function<int()>, int> calls[] = {
        {[&] { return winsock::closesocket(none); }, winsock::WSAENOTSOCK},
        {[&] { return winsock::ioctlsocket(none, winsock::FIONBIO, &value); }, winsock::WSAENOTSOCK},
        {[&] { return winsock::ioctlsocket(unconnected, 0x1234, &value); }, winsock::WSAEINVAL},
        {[&] { return winsock::recv(unconnected, &byte, 1, 0); }, winsock::WSAENOTCONN},
        {[&] { return winsock::shutdown(unconnected, winsock::SD_SEND); }, winsock::WSAENOTCONN},
        {[&] { return winsock::connect(unconnected, reinterpret_cast<winsock::sockaddr*>(&address), 15); },
         winsock::WSAEFAULT},
        {[&] { return winsock::send(m_Socket, "x", 1, 0); }, winsock::WSAESHUTDOWN},
    };
    for (const auto& [call, code] : calls)
    {
        EXPECT_EQ(call(), winsock::SOCKET_ERROR) << code;
        EXPECT_EQ(winsock::WSAGetLastError(), code);
    }
    ASSERT_EQ(TSocket::WaitReadable(&m_Socket, 2000), 0u);
    EXPECT_EQ(winsock::recv(m_Socket, &byte, 1, 0), 1) << "the receiving side is open";
    EXPECT_EQ(byte, 'y');
    winsock::closesocket(unconnected);
}

#pragma once

// The link objects report the Windows Sockets error numbers that the stand and sensor code
// compares (a lost link is told apart by them); errno is translated here and nowhere else.
namespace wsa {
constexpr int Intr = 10004;
constexpr int Access = 10013;
constexpr int Fault = 10014;
constexpr int Inval = 10022;
constexpr int MFile = 10024;
constexpr int WouldBlock = 10035;
constexpr int InProgress = 10036;
constexpr int Already = 10037;
constexpr int NotSock = 10038;
constexpr int DestAddrReq = 10039;
constexpr int MsgSize = 10040;
constexpr int AddrInUse = 10048;
constexpr int AddrNotAvail = 10049;
constexpr int NetDown = 10050;
constexpr int NetUnreach = 10051;
constexpr int NetReset = 10052;
constexpr int ConnAborted = 10053;
constexpr int ConnReset = 10054;
constexpr int NoBufs = 10055;
constexpr int IsConn = 10056;
constexpr int NotConn = 10057;
constexpr int Shutdown = 10058;
constexpr int TimedOut = 10060;
constexpr int ConnRefused = 10061;
constexpr int HostUnreach = 10065;
constexpr int HostNotFound = 11001;
constexpr int TryAgain = 11002;
constexpr int NoRecovery = 11003;
constexpr int NoData = 11004;
}   // namespace wsa

// errno value -> Windows Sockets number; 0 stays 0, an unknown value passes through unchanged.
int WsaErrorFromErrno(int err);
// Windows Sockets number -> an errno value that maps to it, for the system's error text; a value
// that is no such number passes through unchanged.
int ErrnoFromWsaError(int code);
// getaddrinfo() result -> Windows Sockets number (EAI_SYSTEM reads errno).
int WsaErrorFromGai(int gaiResult);

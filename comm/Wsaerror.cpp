#include "comm/Wsaerror.h"

#include <cerrno>
#include <netdb.h>

int WsaErrorFromErrno(int err)
{
    switch (err) {
    case 0: return 0;
    case EINTR: return wsa::Intr;
    case EACCES:
    case EPERM: return wsa::Access;
    case EFAULT: return wsa::Fault;
    case EINVAL: return wsa::Inval;
    case EMFILE:
    case ENFILE: return wsa::MFile;
    // a non-blocking connect under way reads as "would block" on Windows
    case EWOULDBLOCK:
    case EINPROGRESS: return wsa::WouldBlock;
    case EALREADY: return wsa::Already;
    case EBADF:
    case ENOTSOCK: return wsa::NotSock;
    case EDESTADDRREQ: return wsa::DestAddrReq;
    case EMSGSIZE: return wsa::MsgSize;
    case EADDRINUSE: return wsa::AddrInUse;
    case EADDRNOTAVAIL: return wsa::AddrNotAvail;
    case ENETDOWN: return wsa::NetDown;
    case ENETUNREACH: return wsa::NetUnreach;
    case ENETRESET: return wsa::NetReset;
    case ECONNABORTED: return wsa::ConnAborted;
    case ECONNRESET: return wsa::ConnReset;
    case ENOBUFS:
    case ENOMEM: return wsa::NoBufs;
    case EISCONN: return wsa::IsConn;
    case ENOTCONN: return wsa::NotConn;
    // writing after the peer is gone is "cannot send after shutdown" on Windows
    case EPIPE:
    case ESHUTDOWN: return wsa::Shutdown;
    case ETIMEDOUT: return wsa::TimedOut;
    case ECONNREFUSED: return wsa::ConnRefused;
    case EHOSTUNREACH:
    case EHOSTDOWN: return wsa::HostUnreach;
    default: return err;
    }
}

int ErrnoFromWsaError(int code)
{
    // The forward map is the one table; the lowest errno that lands on the number stands for it.
    for (int err = 1; err < 256; ++err)
        if (err != code && WsaErrorFromErrno(err) == code)
            return err;
    return code;
}

int WsaErrorFromGai(int gaiResult)
{
    switch (gaiResult) {
    case 0: return 0;
    case EAI_NONAME: return wsa::HostNotFound;
    case EAI_AGAIN: return wsa::TryAgain;
    case EAI_FAIL: return wsa::NoRecovery;
#ifdef EAI_NODATA
    case EAI_NODATA: return wsa::NoData;
#endif
    case EAI_SYSTEM: return WsaErrorFromErrno(errno);
    default: return wsa::NoRecovery;
    }
}

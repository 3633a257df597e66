// Datagrams met by the controller search: only a 130-byte datagram that starts with "KEL" is a
// description; every field of one reads within it; the setup frame built back from it is whole
// (length byte, checksum); an echo answer matches only the exact echo of its request.
#include "comm/Kelnet.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView datagram(data, qsizetype(size));
    const bool description = NET_DEVICE_INFO::IsDescription(datagram);
    FUZZ_CHECK(description == (size == 130 && datagram.startsWith(QByteArrayView("KEL"))));
    const NET_DEVICE_INFO info = NET_DEVICE_INFO::From(datagram);
    FUZZ_CHECK(info.Model().size() <= 8 && info.Name().size() <= 16 && info.Comment().size() <= 48);
    FUZZ_CHECK(info.Password().size() <= 9);
    (void)info.Version(), (void)info.SerialText(), (void)info.LinkText(), (void)info.TableName();
    const QByteArray setup = KelSetupFrame(info, info.GroupAdr(), info.MbAdr(), info.Name(), info.Comment());
    FUZZ_CHECK(KelChecksum(setup) == 0);
    FUZZ_CHECK(uint8_t(setup[7]) == setup.size() - 9);
    FUZZ_CHECK(setup.size() == 9 + 1 + 6 + 2 + 16 + 48);
    const uint32_t n = size >= 4 ? uint32_t(data[0] | data[1] << 8 | data[2] << 16 | uint32_t(data[3]) << 24) : 0;
    const QByteArray request = KelEchoFrame(info.Mac(), n);
    const QByteArray echo = QByteArray("L\0\x40", 3) + request.mid(8, 64);
    FUZZ_CHECK(KelEchoMatches(echo, request));
    FUZZ_CHECK(KelEchoMatches(datagram, request) == (datagram == echo));
    return 0;
}

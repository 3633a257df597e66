// The single-byte code pages: every byte string survives decoding and encoding unchanged; any text
// encodes to what its own decoded form encodes to.
#include "data/Codepage.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    FUZZ_CHECK(ToCp1251(FromCp1251(bytes)) == bytes);
    FUZZ_CHECK(ToCp866(FromCp866(bytes)) == bytes);
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(data), qsizetype(size / 2));
    const QByteArray cp1251 = ToCp1251(text), cp866 = ToCp866(text);
    FUZZ_CHECK(ToCp1251(FromCp1251(cp1251)) == cp1251);
    FUZZ_CHECK(ToCp866(FromCp866(cp866)) == cp866);
    return 0;
}

// Stored password values from a settings file: a hash is checked, a plain older value matches itself
// only, a damaged hash matches nothing, and no stored value makes a check slow (the runner's
// -timeout fails a slow one).
#include "data/Password.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString stored = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString typed = stored.left(stored.size() / 2);
    const bool hash = IsPasswordHash(stored), plain = IsPlainPassword(stored);
    FUZZ_CHECK(!(hash && plain));
    const bool matchesItself = PasswordMatches(stored, stored);
    const bool matchesOther = PasswordMatches(stored, typed);
    if (plain)
        FUZZ_CHECK(matchesItself);
    if (!plain && !hash)
        FUZZ_CHECK(!matchesItself && !matchesOther);
    if (hash)
        FUZZ_CHECK(!matchesItself);   // the stored form is not its own password
    return 0;
}

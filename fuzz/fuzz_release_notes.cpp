// The release notes of the update check, as any server may send them: only versions newer than the
// installed one are listed, every field stays within its line, and the list written back as notes reads
// as the same list.
#include "fuzz/FuzzSupport.h"
#include "ui/update/UpdateNotes.h"

namespace {

const QString Marks = QStringLiteral("+*-?!.#$%^");   // by image index - 1

QString Flat(const QList<TReleaseVersion> &versions)
{
    QString flat;
    for (const TReleaseVersion &v : versions) {
        flat += FullVersionText(v.Version) + u'|' + v.Remark + u'\n';
        for (const TReleaseChange &c : v.Changes)
            flat += QString::number(c.ImageIndex) + u'|' + c.Text + u'\n';
    }
    return flat;
}

void Check(const QStringList &lines, const TFileVersion &installed)
{
    const QList<TReleaseVersion> versions = ParseReleaseNotes(lines, installed);
    FUZZ_CHECK(versions.size() <= lines.size());
    qsizetype longest = 0, changes = 0;
    for (const QString &line : lines)
        longest = std::max(longest, line.size());
    QStringList written;
    bool fits = true;
    for (const TReleaseVersion &v : versions) {
        FUZZ_CHECK(IsNewerVersion(v.Version, installed));
        FUZZ_CHECK(v.Remark.isEmpty() || (v.Remark.startsWith(u'(') && v.Remark.size() <= 63));
        written.append(FullVersionText(v.Version) + (v.Remark.isEmpty() ? QString() : u' ' + v.Remark));
        fits = fits && written.last().size() <= 63;
        for (const TReleaseChange &c : v.Changes) {
            FUZZ_CHECK(c.ImageIndex >= 1 && c.ImageIndex <= 10);
            FUZZ_CHECK(c.Text.size() <= 4 * longest);   // tabs count as four blanks
            written.append(Marks[c.ImageIndex - 1] + QStringLiteral(" ") + c.Text);
        }
        changes += v.Changes.size();
    }
    FUZZ_CHECK(versions.size() + changes <= lines.size());
    if (fits)
        FUZZ_CHECK(Flat(ParseReleaseNotes(written, installed)) == Flat(versions));
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = ReleaseNotesLines(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    Check(lines, TFileVersion{});
    Check(lines, TFileVersion{1, 2, 0, 0});
    return 0;
}

// A .CDX and a .MDX production index file: their tags are read (the directory's nodes, the tag
// table, each tag's header). A damaged file must yield no tag, never a crash, a hang or a read
// out of bounds.
#include "platform/db/desktop/CompoundIndexFile.h"
#include "platform/db/desktop/MultipleIndexFile.h"
#include "platform/text/CodePage.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    readCompoundIndexTags(file, CodePage::windows1250());
    readMultipleIndexTags(file, CodePage::windows1250());
    return 0;
}

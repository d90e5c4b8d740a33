#pragma once
// The text codec of one attachment: the connection character set ("lc_ctype") on the wire,
// QString inside. Only single-byte character sets are spoken, so a string of n characters
// is n bytes.

#include "platform/text/CodePage.h"

#include <QString>
#include <QStringView>
#include <array>
#include <memory>

namespace fb {

class Charset {
public:
    // The codec for a Firebird character set name ("WIN1250", ...). Throws EDatabaseError for
    // a set this driver does not speak.
    static Charset forName(const QString& name);

    QString decode(const char* bytes, qsizetype length) const { return page_.decode(bytes, length); }
    // Writes text.size() bytes to `out`; characters the set cannot hold become '?'. Returns
    // whether every character was held.
    bool encodeInto(QStringView text, char* out) const;
    QByteArray encode(QStringView text) const;
    CodePage::Id codePage() const { return page_.id(); }

private:
    explicit Charset(CodePage::Id id);

    CodePage page_;
    std::shared_ptr<const std::array<unsigned char, 65536>> reverse_;   // 0: not representable
};

} // namespace fb

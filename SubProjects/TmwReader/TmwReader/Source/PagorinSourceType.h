#pragma once

#include <QList>
#include <QString>

#include <optional>

// The kinds of place a book's chapters can be read from, each known by the source
// text that the book service and the stored reading positions use. The raw integer
// is the case's position (and its hash value).
enum class PagorinSourceType : int {
    NONE = 0,
    EASOU = 1,
    LEIDIAN = 2,
    SOGOU = 3,
    ZARAZO = 4,
    ZHINENG = 5,
    SHENMA = 6,
    SOSO = 7,
    BAIDU = 8,
    TIEBA = 9,
};

// Every case, in position order.
const QList<PagorinSourceType> &pagorinSourceTypes();

// The case's source text ("none", "easou", ...).
QString pagorinSourceTypeRawValue(PagorinSourceType type);

// The case whose source text equals the text exactly (case-sensitive, no trimming).
std::optional<PagorinSourceType> pagorinSourceTypeFromRawValue(const QString &raw);

// Whether the case's source text equals the given source text exactly.
bool pagorinSourceTypeEquals(PagorinSourceType type, const QString &source);

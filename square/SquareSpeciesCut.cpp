#include "square/SquareSpeciesCut.h"

#include <QStringView>

namespace {

// How many characters each kind of name part carries after the name itself: a group head
// its closing quote, an item `":xx` (a two-character value), the last flat item also the
// closing brace the "}," split left on it.
constexpr qsizetype speciesCutHeadTail = 1;
constexpr qsizetype speciesCutItemTail = 4;
constexpr qsizetype speciesCutLastFlatTail = 5;
// Before a code: the opening brace and quote.
constexpr qsizetype speciesCutCodeLead = 2;

constexpr QStringView speciesCutGroupEnd = u"}]}";
constexpr QStringView speciesCutItemSeparator = u"},";

bool speciesCutBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QStringView speciesCutTrim(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && speciesCutBlank(text.at(begin)))
        ++begin;
    while (end > begin && speciesCutBlank(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin);
}

// One text "{\"code*name...": the code after its lead and the name before `tail`.
std::optional<SquareSpeciesEntry> speciesCutEntry(QStringView text, qsizetype tail)
{
    const qsizetype star = text.indexOf(QLatin1Char('*'));
    if (star < 0)
        return std::nullopt;
    const QStringView key = speciesCutTrim(text.first(star));
    const QStringView name = speciesCutTrim(text.sliced(star + 1));
    if (key.size() < speciesCutCodeLead || name.size() < tail)
        return std::nullopt;
    return SquareSpeciesEntry{key.sliced(speciesCutCodeLead).toString(), name.chopped(tail).toString()};
}

} // namespace

QString SquareSpeciesCut::trimBlanks(const QString &text)
{
    return speciesCutTrim(text).toString();
}

std::optional<QList<SquareSpeciesGroup>> SquareSpeciesCut::groups(const QString &reply)
{
    if (reply.size() < kLeadInLength + kClosingLength)
        return std::nullopt;
    QString body = reply.mid(kLeadInLength, reply.size() - kLeadInLength - kClosingLength);
    body.replace(QStringLiteral("}]},"), QStringLiteral("}]}**"));

    QList<SquareSpeciesGroup> out;
    for (const QStringView chunk : QStringView(body).split(u"**")) {
        if (chunk.endsWith(speciesCutGroupEnd)) {
            const qsizetype colon = chunk.indexOf(QLatin1Char(':'));
            if (colon < 0)
                return std::nullopt;
            const QStringView head = speciesCutTrim(chunk.first(colon));
            const QStringView groupBody = speciesCutTrim(chunk.sliced(colon + 1));
            // The list's opening bracket, and the closing "}]}" of its last item, list and group.
            if (groupBody.size() < 1 + speciesCutGroupEnd.size())
                return std::nullopt;
            const auto headEntry = speciesCutEntry(head, speciesCutHeadTail);
            if (!headEntry)
                return std::nullopt;
            SquareSpeciesGroup group{*headEntry};
            const QStringView items = groupBody.sliced(1, groupBody.size() - 1 - speciesCutGroupEnd.size());
            for (const QStringView item : items.split(speciesCutItemSeparator)) {
                const auto entry = speciesCutEntry(item, speciesCutItemTail);
                if (!entry)
                    return std::nullopt;
                group.append(*entry);
            }
            out.append(group);
        } else {
            const QList<QStringView> items = chunk.split(speciesCutItemSeparator);
            for (qsizetype i = 0; i < items.size(); ++i) {
                const bool last = i == items.size() - 1;
                const auto entry = speciesCutEntry(items.at(i), last ? speciesCutLastFlatTail : speciesCutItemTail);
                if (!entry)
                    return std::nullopt;
                out.append(SquareSpeciesGroup{*entry});
            }
        }
    }
    return out;
}

#include "square/SquareSpeciesCut.h"

#include <QStringList>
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

const QString speciesCutGroupEnd = QStringLiteral("}]}");
const QString speciesCutItemSeparator = QStringLiteral("},");

bool speciesCutBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// One text "{\"code*name...": the code after its lead and the name before `tail`.
std::optional<SquareSpeciesEntry> speciesCutEntry(const QString &text, qsizetype tail)
{
    const qsizetype star = text.indexOf(QLatin1Char('*'));
    if (star < 0)
        return std::nullopt;
    const QString key = SquareSpeciesCut::trimBlanks(text.left(star));
    const QString name = SquareSpeciesCut::trimBlanks(text.mid(star + 1));
    if (key.size() < speciesCutCodeLead || name.size() < tail)
        return std::nullopt;
    return SquareSpeciesEntry{key.mid(speciesCutCodeLead), name.chopped(tail)};
}

} // namespace

QString SquareSpeciesCut::trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && speciesCutBlank(text.at(begin)))
        ++begin;
    while (end > begin && speciesCutBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

std::optional<QList<SquareSpeciesGroup>> SquareSpeciesCut::groups(const QString &reply)
{
    if (reply.size() < kLeadInLength + kClosingLength)
        return std::nullopt;
    QString body = reply.mid(kLeadInLength, reply.size() - kLeadInLength - kClosingLength);
    body.replace(QStringLiteral("}]},"), QStringLiteral("}]}**"));
    const QStringList chunks = body.split(QStringLiteral("**"));

    QList<SquareSpeciesGroup> out;
    for (const QString &chunk : chunks) {
        if (chunk.endsWith(speciesCutGroupEnd)) {
            const qsizetype colon = chunk.indexOf(QLatin1Char(':'));
            if (colon < 0)
                return std::nullopt;
            const QString head = trimBlanks(chunk.left(colon));
            const QString groupBody = trimBlanks(chunk.mid(colon + 1));
            // The list's opening bracket, and the closing "}]}" of its last item, list and group.
            if (groupBody.size() < 1 + speciesCutGroupEnd.size())
                return std::nullopt;
            const QStringList items =
                groupBody.mid(1, groupBody.size() - 1 - speciesCutGroupEnd.size()).split(speciesCutItemSeparator);
            SquareSpeciesGroup group;
            const auto headEntry = speciesCutEntry(head, speciesCutHeadTail);
            if (!headEntry)
                return std::nullopt;
            group.append(*headEntry);
            for (const QString &item : items) {
                const auto entry = speciesCutEntry(item, speciesCutItemTail);
                if (!entry)
                    return std::nullopt;
                group.append(*entry);
            }
            out.append(group);
        } else {
            const QStringList items = chunk.split(speciesCutItemSeparator);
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

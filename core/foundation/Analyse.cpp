/*
 * Splits the input into lines, collects the pairs around each equals sign in a map, then parses
 * the value under the wanted key as JSON. The caller fills inString and keyString first and reads
 * outDict afterwards.
 */
#include "core/foundation/Analyse.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QMap>
#include <QStringList>

namespace {

QString trimSpacesAndTabs(QString text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    text = text.mid(start, end - start);
    text.remove(QLatin1Char('\n'));
    return text;
}

} // namespace

void Analyse::changeResultString(const QString &)
{
    QMap<QString, QString> values;
    const QStringList lines = QString(inString).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // The first equals sign divides the line, so a=b=c gives key a and value b=c.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        // A key that occurs twice keeps its last value.
        values.insert(trimSpacesAndTabs(line.left(equals)), trimSpacesAndTabs(line.mid(equals + 1)));
    }
    // Reset before the lookup, so a failed run cannot leave the previous result behind.
    outDict = QVariant();
    const auto found = values.constFind(keyString);
    if (found == values.cend())
        return;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(found->toUtf8(), &error);
    if (error.error == QJsonParseError::NoError && !doc.isNull())
        outDict = doc.toVariant();
}

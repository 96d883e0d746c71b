#pragma once

#include <QString>
#include <QVariant>

// Reads "key = value" lines and parses the value of one key as JSON.
class Analyse {
public:
    QString inString;
    QVariant outDict;
    QString keyString;

    // Parses inString; outDict becomes the JSON value under keyString, or invalid when the key
    // is missing or its value is not JSON. The argument is not used.
    void changeResultString(const QString &unused = {});
};

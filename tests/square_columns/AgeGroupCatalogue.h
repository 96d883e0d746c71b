#pragma once

// The resource service's list by age group as the column screens' suites script it:
// `pageSizes[page - 1]` items for every grade and kind and none past them; a grade in
// `delayed` answers only once the test opens `lateReplies`, a page in `failPages` with a busy
// page, and `rawBody`, when set, goes out as it is.
#include "support/FakeServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <chrono>
#include <functional>
#include <mutex>

struct AgeGroupCatalogue {
    explicit AgeGroupCatalogue(QList<int> sizes) : pageSizes(std::move(sizes)) {}

    std::mutex mutex;
    QList<int> pageSizes;
    QSet<QString> delayed;
    testsupport::ReplyGate lateReplies;
    QSet<int> failPages;
    QByteArray rawBody;
    QStringList urls; // for a suite's `item`: the first items' addresses

    // Answers one call of JsonInfo `info`. `item` makes the nth item (from 1) of a page
    // from its id "<grade>-<a|v>-<page>-<n>"; it runs with `mutex` held.
    testsupport::FakeReply answer(const QJsonObject &info,
                                  const std::function<QJsonObject(const QString &id, bool audio, int n)> &item)
    {
        const QString grade = info.value(QStringLiteral("GradeId")).toString();
        const bool audio = info.value(QStringLiteral("ExtensionName")).toString() == QLatin1String("MP3");
        const int page = info.value(QStringLiteral("Page_num")).toString().toInt();
        std::lock_guard lock(mutex);
        if (failPages.contains(page))
            return testsupport::FakeReply::html("<html>busy</html>", 503);
        if (!rawBody.isEmpty())
            return testsupport::FakeReply::text(rawBody);
        QJsonArray items;
        const int count = page >= 1 && page <= pageSizes.size() ? pageSizes.at(page - 1) : 0;
        for (int n = 1; n <= count; ++n)
            items.append(item(QStringLiteral("%1-%2-%3-%4").arg(grade, audio ? "a" : "v").arg(page).arg(n), audio, n));
        const auto reply = testsupport::FakeReply::json(QJsonDocument(items).toJson(QJsonDocument::Compact));
        return delayed.contains(grade) ? reply.heldBy(lateReplies) : reply;
    }
};

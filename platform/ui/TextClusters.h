#pragma once

#include <QString>
#include <QStringView>
#include <QTextBoundaryFinder>

namespace platform {

// The characters of a text as a person sees them (extended grapheme clusters): a surrogate
// pair, a letter with its marks, a family joined by ZWJs, a keycap, a skin tone, a flag.
// Every place that walks, cuts, wraps or counts a text by its characters goes through here.
//
// Qt's grapheme finder is followed, with two mends. Qt 6.4 splits a flag's two regional
// indicators when they follow an emoji ("😀🇨🇳" comes out as 😀, 🇨, 🇳). Regional indicators
// pair here from the first one after the last character that is not one, so a flag is never
// split, whatever stands before it. And Qt cuts a run of Thai, an Indic script, Tibetan,
// Myanmar or Khmer by that script's syllables, emoji and all that stands in the run with the
// letters: "ก👍🏽" comes out as ก, 👍, 🏽, and "ಲ👨‍👩‍👧" with the family in pieces. Here the
// syllables decide only between a syllable script's own letters and marks; every other
// character is cut by Unicode's rules, so an emoji is one character whatever stands beside it.
//
//   TextClusters walk(text);
//   for (qsizetype end = walk.next(); end > 0; end = walk.next()) ...
//   const QString head = TextClusters::left(name, 4);
class TextClusters {
public:
    // Walks `text` from its start; the text must outlive the walk.
    explicit TextClusters(QStringView text);
    TextClusters(const TextClusters &) = delete;
    TextClusters &operator=(const TextClusters &) = delete;

    // The end of the next cluster (its start is where the last one ended), or -1 at the end.
    qsizetype next();
    // Where the cluster the walk is at starts.
    qsizetype position() const { return m_position; }

    // Whether a cut at `position` falls between two clusters (0 and the length do).
    static bool isBoundary(QStringView text, qsizetype position);
    // The last boundary at or before `position`.
    static qsizetype boundaryAtOrBefore(QStringView text, qsizetype position);
    // A place before `position` where a cluster starts whatever stands before it, found by
    // looking back no further than the characters there need, not by a walk from the start.
    static qsizetype sureStartBefore(QStringView text, qsizetype position);
    // Where the cluster that starts at `position` ends, found by looking no further than it.
    static qsizetype clusterEnd(QStringView text, qsizetype position);
    // How many clusters `text` has.
    static qsizetype count(QStringView text);
    // The first `clusters` clusters of `text` (all of it when it has no more).
    static QString left(const QString &text, qsizetype clusters);
    // The last `clusters` clusters of `text` (all of it when it has no more).
    static QString right(const QString &text, qsizetype clusters);
    // The first `clusters` clusters, with "…" after them when more follows.
    static QString elided(const QString &text, qsizetype clusters);

    // Whether a regional indicator (one letter of a flag) starts at `position` of `text`.
    static bool isRegionalIndicatorAt(QStringView text, qsizetype position);

private:
    // Whether the cluster ends between the characters at `previous` and `at`, where Qt's
    // finder `cut` or not; `syllables` tells whether it began with a syllable script's character.
    bool endsAt(qsizetype previous, qsizetype at, bool cut, bool syllables);

    QStringView m_text;
    QTextBoundaryFinder m_finder;
    qsizetype m_position = 0;
    // Regional indicators right before m_position since the last character that is not one.
    qsizetype m_indicatorRun = 0;
    // Whether the cluster at m_position starts with a syllable script's character, when the
    // last step found out (1 or 0), else -1.
    int m_startsSyllables = -1;
};

} // namespace platform

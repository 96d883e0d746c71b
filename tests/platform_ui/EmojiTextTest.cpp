// Emoji come out in colour wherever the kit draws text, also the ones that the text font
// holds as outlines (DejaVu Sans has 😀 and ☀): labels, buttons, the bar's title and the
// text view.
#include "support/EmojiPixels.h"

#include "platform/ui/Button.h"
#include "platform/ui/EmojiText.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <QCoreApplication>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A view that shows `text` and can change its text colour, and the part of its picture
// where the text stands.
struct EmojiSurface {
    const char *name;
    std::function<std::unique_ptr<View>(const QString &text)> make;
    std::function<void(View *, const QColor &)> colour;
    QRectF textArea;
};

const EmojiSurface kEmojiSurfaces[] = {
    {"label",
     [](const QString &text) {
         auto label = std::make_unique<Label>(QRectF(0, 0, 120, 30), text);
         label->setFont(Font::system(17));
         return label;
     },
     [](View *view, const QColor &c) { static_cast<Label *>(view)->setTextColor(c); }, QRectF(0, 0, 120, 30)},
    {"button",
     [](const QString &text) {
         auto button = std::make_unique<Button>(QRectF(0, 0, 120, 40));
         button->setTitle(text);
         return button;
     },
     [](View *view, const QColor &c) { static_cast<Button *>(view)->setTitleColor(c); }, QRectF(0, 0, 120, 40)},
    {"navigation bar title",
     [](const QString &text) {
         auto bar = std::make_unique<NavigationBar>();
         bar->setFrame(QRectF(0, 0, 320, 44));
         auto *item = new NavigationItem(text, bar.get());
         bar->showItem(item, QString(), [] {});
         return bar;
     },
     [](View *view, const QColor &c) { static_cast<NavigationBar *>(view)->setTitleColor(c); }, QRectF(70, 0, 180, 44)},
    {"text view",
     [](const QString &text) {
         auto field = std::make_unique<TextView>(QRectF(0, 0, 160, 60));
         field->setText(text);
         return field;
     },
     [](View *view, const QColor &c) { static_cast<TextView *>(view)->setTextColor(c); }, QRectF(0, 0, 160, 60)},
};

TEST(EmojiText, EmojiAreDrawnInColourWhereverTheKitDrawsText)
{
    for (const EmojiSurface &surface : kEmojiSurfaces) {
        for (const QString &text : {QStringLiteral("😀"), QStringLiteral("☀️"), QStringLiteral("👍🏻")}) {
            SCOPED_TRACE(std::string(surface.name) + " " + text.toStdString());
            std::unique_ptr<View> view = surface.make(text);
            view->setBackgroundColor(Qt::white);
            for (const qreal scale : {1.0, 2.0}) {
                SCOPED_TRACE(scale);
                EXPECT_TRUE(testsupport::drawnInItsOwnColours([&](const QColor &textColour) {
                    surface.colour(view.get(), textColour);
                    QCoreApplication::processEvents();
                    const QRectF area = surface.textArea;
                    return Screenshot::grab(view.get(), scale)
                        .copy(QRectF(area.topLeft() * scale, area.size() * scale).toRect());
                }));
            }
        }
    }
}

// A one-line editor takes no formats; an emoji its text font lacks is drawn in colour
// there, not by a symbol font in outline (Symbola holds 👍).
TEST(EmojiText, TheOneLineEditorFallsBackToTheColourFont)
{
    TextField field(QRectF(0, 0, 160, 40));
    field.setBackgroundColor(Qt::white);
    const QFont asked = Font::system(15);
    field.setFont(asked);
    EXPECT_EQ(field.font(), asked);
    for (const QString &text : {QStringLiteral("👍"), QStringLiteral("🌀")}) {
        SCOPED_TRACE(text.toStdString());
        field.setText(text);
        EXPECT_TRUE(testsupport::drawnInItsOwnColours([&](const QColor &textColour) {
            field.setTextColor(textColour);
            QCoreApplication::processEvents();
            return Screenshot::grab(&field, 2);
        }));
    }
}

// Which clusters are set in the colour font: pictures by default, and text characters
// only when asked for as a picture.
TEST(EmojiText, EmojiRangesAreWholeClustersOfPictures)
{
    const struct {
        QString text;
        QList<std::pair<int, int>> ranges;
    } rows[] = {
        {QStringLiteral("值得表扬👍"), {{4, 2}}},
        {QStringLiteral("a😀b"), {{1, 2}}},
        {QStringLiteral("👍🏻!"), {{0, 4}}},                           // with its skin tone
        {QStringLiteral("☀ ☀️"), {{2, 2}}},                          // only with U+FE0F
        {QStringLiteral("☺︎"), {}},                                  // asked for as text
        {QStringLiteral("1️⃣ 12"), {{0, 3}}},                        // a keycap, not the digits
        {QStringLiteral("🇨🇳"), {{0, 4}}},                            // a flag
        {QStringLiteral("⌚©™→"), {{0, 1}}},
        {QStringLiteral("🅰"), {}},                                   // a letter in a box
        {QStringLiteral("普通的文字 plain text 123"), {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        // Runs of emoji, each as one range: the clusters that touch joined.
        QList<std::pair<int, int>> found;
        for (const EmojiText::Range &cluster : EmojiText::clusters(row.text)) {
            if (!found.isEmpty() && found.back().first + found.back().second == cluster.start)
                found.back().second += cluster.length;
            else
                found.append({cluster.start, cluster.length});
        }
        EXPECT_EQ(found, row.ranges);
    }
}

} // namespace

/*
 * Computes the keys of the drawn keyboard as a flat list of rectangles with labels, typed text and
 * page links. keys() first makes sure the page suits the keyboard type, then hands over to one of
 * two builders: padKeys() divides the whole panel into a grid of four rows by three columns, while
 * letterStyleKeys() sets rows of separate keys with fixed heights and gaps. No state is kept
 * between calls, so the caller holds the current page and shift state and asks again when either
 * changes.
 */
#include "platform/ui/KeyboardLayout.h"

#include <QStringList>

namespace platform {

namespace {

using LayoutKey = KeyboardLayout::Key;
using LayoutPage = KeyboardLayout::Page;
using LayoutType = TextInput::KeyboardType;

// Four rows end at 12 + 3 * 54 + 39 = 213, which leaves the 3-point margin on a panel 216 high.
// Only widths adapt to the panel; these vertical measures are fixed.
constexpr qreal kLayoutMargin = 3, kLayoutGap = 6, kLayoutTop = 12, kLayoutRowStep = 54, kLayoutKeyHeight = 39;
// The shift, delete and page-switch keys beside the third row.
constexpr qreal kLayoutSideKey = 42;

// The three upper rows of the letter-style pages, keys parted by spaces. The default keyboard
// is the Chinese one, whose numbers and symbols are full-width marks; a box for ASCII or a
// mail address gets the ASCII marks.
QStringList layoutRow(LayoutPage page, bool ascii, int row)
{
    // Split at single spaces, so a key may hold several characters, as ^_^ does, but never a
    // space. The letters are the same for both kinds of box.
    static const char *const letters[] = {"q w e r t y u i o p", "a s d f g h j k l", "z x c v b n m"};
    static const char *const numbers[] = {"1 2 3 4 5 6 7 8 9 0", "- / ： ； （ ） ¥ @ “ ”", "。 ， 、 ？ ！"};
    static const char *const numbersAscii[] = {"1 2 3 4 5 6 7 8 9 0", "- / : ; ( ) $ & @ \"", ". , ? ! '"};
    static const char *const symbols[] = {"【 】 ｛ ｝ # % ^ * + =", "_ — ＼ ｜ ～ 《 》 $ & ·", "… ， ^_^ ？ ！"};
    static const char *const symbolsAscii[] = {"[ ] { } # % ^ * + =", "_ \\ | ~ < > € £ ¥ •", ". , ? ! '"};
    const char *const *rows = letters;
    if (page == LayoutPage::Numbers)
        rows = ascii ? numbersAscii : numbers;
    else if (page == LayoutPage::Symbols)
        rows = ascii ? symbolsAscii : symbols;
    // The tables hold characters beyond ASCII, hence the UTF-8 decoding.
    return QString::fromUtf8(rows[row]).split(QLatin1Char(' '));
}

LayoutKey layoutKey(LayoutKey::Kind kind, const QRectF &rect, const QString &label, const QString &text = QString())
{
    LayoutKey key;
    key.kind = kind;
    key.rect = rect;
    key.label = label;
    key.text = text;
    return key;
}

LayoutKey layoutPageKey(const QRectF &rect, const QString &label, LayoutPage page)
{
    LayoutKey key = layoutKey(LayoutKey::Kind::Page, rect, label);
    key.page = page;
    return key;
}

// Character keys of one row: `width` each, centred on the panel, or sharing [left, right]
// when `width` is 0.
void layoutCharacters(QList<LayoutKey> &keys, const QStringList &characters, qreal y, qreal panelWidth, qreal width,
                      qreal left = 0, qreal right = 0)
{
    const auto n = qreal(characters.size());
    // Shared width: five marks between 51 and 269 get (218 - 4 * 6) / 5 = 38.8 each. Every row in
    // the tables has at least one key, so the count is not zero.
    if (width <= 0) {
        width = (right - left - (n - 1) * kLayoutGap) / n;
    } else {
        // Nine keys of 26 with eight gaps take 282, so on a 320-wide panel the row starts at 19.
        left = (panelWidth - (n * width + (n - 1) * kLayoutGap)) / 2;
    }
    qreal x = left;
    for (const QString &c : characters) {
        // The label is also the typed text, so a change of case made beforehand reaches both.
        keys.append(layoutKey(LayoutKey::Kind::Character, QRectF(x, y, width, kLayoutKeyHeight), c, c));
        x += width + kLayoutGap;
    }
}

QList<LayoutKey> letterStyleKeys(LayoutType type, LayoutPage page, bool shifted, const QSizeF &size,
                                 const QString &returnTitle)
{
    QList<LayoutKey> keys;
    const qreal w = size.width();
    const bool ascii = type == LayoutType::Ascii || type == LayoutType::EmailAddress;
    // Ten keys and nine gaps fill the first row between the margins: (320 - 6 - 54) / 10 = 26. The
    // other letter rows use the same width, so their keys line up in size and the rows are merely
    // shorter.
    const qreal letterWidth = (w - 2 * kLayoutMargin - 9 * kLayoutGap) / 10;
    const auto rowY = [](int row) { return kLayoutTop + row * kLayoutRowStep; };

    QStringList first = layoutRow(page, ascii, 0);
    QStringList second = layoutRow(page, ascii, 1);
    QStringList third = layoutRow(page, ascii, 2);
    // The shift state matters on the letters page alone; the marks of the other pages stay as they
    // are.
    if (page == LayoutPage::Letters && shifted) {
        for (QStringList *row : {&first, &second, &third}) {
            for (QString &c : *row)
                c = c.toUpper();
        }
    }
    layoutCharacters(keys, first, rowY(0), w, letterWidth);
    layoutCharacters(keys, second, rowY(1), w, letterWidth);

    // On a 320-wide panel the side keys span 3 to 45 and 275 to 317. Seven letters of 26, centred,
    // span 51 to 269, which leaves exactly one gap on either side.
    const QRectF leftSide(kLayoutMargin, rowY(2), kLayoutSideKey, kLayoutKeyHeight);
    const QRectF rightSide(w - kLayoutMargin - kLayoutSideKey, rowY(2), kLayoutSideKey, kLayoutKeyHeight);
    switch (page) {
    case LayoutPage::Letters:
        keys.append(layoutKey(LayoutKey::Kind::Shift, leftSide, QStringLiteral("⇧")));
        layoutCharacters(keys, third, rowY(2), w, letterWidth);
        break;
    case LayoutPage::Numbers:
        keys.append(layoutPageKey(leftSide, QStringLiteral("#+="), LayoutPage::Symbols));
        // Fewer marks than letters stand in this row, so they widen to fill the room between the
        // side keys.
        layoutCharacters(keys, third, rowY(2), w, 0, leftSide.right() + kLayoutGap, rightSide.left() - kLayoutGap);
        break;
    // The symbols page; its side key leads back to the numbers, and the page key in the bottom row
    // leads to the letters.
    default:
        keys.append(layoutPageKey(leftSide, QStringLiteral("123"), LayoutPage::Numbers));
        layoutCharacters(keys, third, rowY(2), w, 0, leftSide.right() + kLayoutGap, rightSide.left() - kLayoutGap);
        break;
    }
    keys.append(layoutKey(LayoutKey::Kind::Delete, rightSide, QStringLiteral("⌫")));

    // The bottom row: the page key, the space (with @ and . beside it for a mail address) and
    // the return key.
    const bool mail = type == LayoutType::EmailAddress;
    const qreal y = rowY(3);
    // The page and return keys are narrower for a mail address to make room for the two extra
    // marks.
    const qreal pageWidth = mail ? 52 : 80;
    const qreal returnWidth = mail ? 66 : 80;
    const qreal markWidth = 34;
    const QRectF pageRect(kLayoutMargin, y, pageWidth, kLayoutKeyHeight);
    const QRectF returnRect(w - kLayoutMargin - returnWidth, y, returnWidth, kLayoutKeyHeight);
    if (page == LayoutPage::Letters)
        keys.append(layoutPageKey(pageRect, QStringLiteral("123"), LayoutPage::Numbers));
    else
        keys.append(layoutPageKey(pageRect, QStringLiteral("ABC"), LayoutPage::Letters));
    qreal spaceRight = returnRect.left() - kLayoutGap;
    // Each mark takes its own width and one gap. At 320 wide the return key starts at 251, so the
    // space ends at 251 - 6 - 80 = 165.
    if (mail)
        spaceRight -= 2 * (markWidth + kLayoutGap);
    const qreal spaceLeft = pageRect.right() + kLayoutGap;
    // The space takes what is left: 61 to 165 for a mail address and 89 to 231 otherwise, on a
    // 320-wide panel.
    keys.append(layoutKey(LayoutKey::Kind::Space, QRectF(spaceLeft, y, spaceRight - spaceLeft, kLayoutKeyHeight),
                          QStringLiteral("空格"), QStringLiteral(" ")));
    if (mail) {
        // Continues from the example above: @ spans 171 to 205 and the point 211 to 245, one gap
        // short of the return key.
        qreal x = spaceRight + kLayoutGap;
        for (const QString &mark : {QStringLiteral("@"), QStringLiteral(".")}) {
            keys.append(layoutKey(LayoutKey::Kind::Character, QRectF(x, y, markWidth, kLayoutKeyHeight), mark, mark));
            x += markWidth + kLayoutGap;
        }
    }
    keys.append(layoutKey(LayoutKey::Kind::Return, returnRect, returnTitle));
    return keys;
}

QList<LayoutKey> padKeys(LayoutType type, LayoutPage page, const QSizeF &size)
{
    QList<LayoutKey> keys;
    // The cells touch without gaps or margins: a 320x216 panel gives cells about 106.7 wide and 54
    // high.
    const qreal columnWidth = size.width() / 3;
    const qreal rowHeight = size.height() / 4;
    const auto cell = [&](int row, int column) {
        return QRectF(column * columnWidth, row * rowHeight, columnWidth, rowHeight);
    };
    if (page == LayoutPage::Digits) {
        static const char *const captions[] = {"", "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"};
        for (int i = 0; i < 9; ++i) {
            const QString digit = QString::number(i + 1);
            // Index 4 is the digit 5: row 4 / 3 = 1, column 4 % 3 = 1, caption JKL.
            LayoutKey key = layoutKey(LayoutKey::Kind::Character, cell(i / 3, i % 3), digit, digit);
            key.caption = QString::fromLatin1(captions[i]);
            keys.append(key);
        }
        // A number pad leaves the corner left of the 0 empty; a decimal pad has its point there
        // and a phone pad the key to its symbols.
        if (type == LayoutType::DecimalPad)
            keys.append(layoutKey(LayoutKey::Kind::Character, cell(3, 0), QStringLiteral("."), QStringLiteral(".")));
        else if (type == LayoutType::PhonePad)
            keys.append(layoutPageKey(cell(3, 0), QStringLiteral("+*#"), LayoutPage::PhoneSymbols));
        // The 0 gets no caption, as none is set for it.
        keys.append(layoutKey(LayoutKey::Kind::Character, cell(3, 1), QStringLiteral("0"), QStringLiteral("0")));
    } else {
        // The phone pad's symbols: a pause (",") and a wait (";") for a dialled number, too.
        const struct {
            // Label and text are kept apart because two of the keys show a word but type a single
            // character.
            const char *label;
            const char *text;
        } symbols[] = {{"*", "*"}, {"#", "#"}, {"/", "/"}, {"(", "("}, {")", ")"},
                       {"-", "-"}, {"暂停", ","}, {"等待", ";"}, {".", "."}};
        for (int i = 0; i < 9; ++i)
            keys.append(layoutKey(LayoutKey::Kind::Character, cell(i / 3, i % 3), QString::fromUtf8(symbols[i].label),
                                  QString::fromUtf8(symbols[i].text)));
        // Takes the same cell as the key that led here, so the two pages switch back and forth in
        // one place.
        keys.append(layoutPageKey(cell(3, 0), QStringLiteral("123"), LayoutPage::Digits));
        keys.append(layoutKey(LayoutKey::Kind::Character, cell(3, 1), QStringLiteral("+"), QStringLiteral("+")));
    }
    // Both pad pages end with the delete key in the bottom right corner.
    keys.append(layoutKey(LayoutKey::Kind::Delete, cell(3, 2), QStringLiteral("⌫")));
    return keys;
}

} // namespace

KeyboardLayout::Page KeyboardLayout::firstPage(TextInput::KeyboardType type)
{
    // The types are listed without a default, which lets a compiler warn when a new one is added;
    // those that leave the switch start on the letters.
    switch (type) {
    case LayoutType::NumberPad:
    case LayoutType::PhonePad:
    case LayoutType::DecimalPad:
        return Page::Digits;
    case LayoutType::Default:
    case LayoutType::Ascii:
    case LayoutType::EmailAddress:
        break;
    }
    return Page::Letters;
}

QList<KeyboardLayout::Key> KeyboardLayout::keys(TextInput::KeyboardType type, Page page, bool shifted,
                                                const QSizeF &size, const QString &returnTitle)
{
    // A page of another kind of keyboard (left from the box before) starts the box's own.
    if (isPadPage(page) != isPadPage(firstPage(type)))
        page = firstPage(type);
    // Shift state and return title are dropped here, since a pad has neither key.
    if (isPadPage(page))
        return padKeys(type, page, size);
    return letterStyleKeys(type, page, shifted, size, returnTitle);
}

} // namespace platform

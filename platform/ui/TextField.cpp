#include "platform/ui/TextField.h"

#include "platform/ui/Color.h"
#include "platform/ui/EmojiSlotFont.h"
#include "platform/ui/EmojiText.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextClusters.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QTextLayout>
#include <QValidator>

#include <algorithm>

#include <utility>

namespace platform {

namespace {

// The clear button takes a finger-sized strip at the field's right end; the cross is drawn
// small in it, as a phone draws it.
constexpr qreal kClearButtonWidth = 28;
constexpr qreal kClearCircleDiameter = 16;
constexpr qreal kTextFieldInset = 7;

// A line of no more UTF-16 units than this is held by the editor whole.
constexpr qsizetype kFieldWholeMost = 512;
// A longer one is held from about a box and a quarter's width before the caret to as far after
// it, and the window moves once the caret comes within a box's width of an end that hides text:
// a key costs what a key in a few boxes of the line costs.
constexpr qreal kFieldReachBoxes = 1.25;
// A window reaches no further than this many units either side, whatever the widths (a run of
// joiners or marks has none), and is cut again once the editor holds this many more than it was
// given (typing at the end of the line).
constexpr qsizetype kFieldReachMost = 1024;
constexpr qsizetype kFieldGrowthMost = 64;

class TextFieldClearButton : public Control {
public:
    TextFieldClearButton()
    {
        setAccessibleName(QStringLiteral("清除"));
    }

protected:
    void drawContent(QPainter &painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const QSizeF area = bounds().size();
        const QRectF circle(QPointF(area.width() - kClearCircleDiameter - 6, (area.height() - kClearCircleDiameter) / 2),
                            QSizeF(kClearCircleDiameter, kClearCircleDiameter));
        painter.setPen(Qt::NoPen);
        painter.setBrush(isHighlighted() ? Color::rgb(130, 130, 135) : Color::rgb(178, 178, 183));
        painter.drawEllipse(circle);
        QPen cross(Qt::white, 1.6);
        cross.setCapStyle(Qt::RoundCap);
        painter.setPen(cross);
        const qreal arm = kClearCircleDiameter * 0.18;
        const QPointF c = circle.center();
        painter.drawLine(c + QPointF(-arm, -arm), c + QPointF(arm, arm));
        painter.drawLine(c + QPointF(-arm, arm), c + QPointF(arm, -arm));
    }
};

// Puts U+FFFD for each slot's character that enters the field, whatever brings it (the app,
// typing, a paste, an input method): the line edit asks before it takes any text.
class TextFieldSlotGuard : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString &input, int &position) const override
    {
        if (EmojiSlotFont::holdsSlot(input)) {
            // The caret stays after the same characters.
            position = int(EmojiSlotFont::withoutSlots(input.left(position)).size());
            input = EmojiSlotFont::withoutSlots(input);
        }
        return Acceptable;
    }
};

// The line edit lays out each emoji as empty glyphs of its advance and the field draws its
// picture over them.
class TextFieldEditor : public QLineEdit {
public:
    TextFieldEditor(QWidget *parent, std::function<void(QPainter &, const QRectF &)> drawOver)
        : QLineEdit(parent)
        , m_drawOver(std::move(drawOver))
    {
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLineEdit::paintEvent(event);
        QPainter painter(this);
        m_drawOver(painter, event->rect());
    }

private:
    std::function<void(QPainter &, const QRectF &)> m_drawOver;
};

} // namespace

TextField::TextField(QWidget *parent)
    : Control(parent)
    , TextInput(this)
    , m_edit(new TextFieldEditor(this, [this](QPainter &painter, const QRectF &area) { drawEmojiPictures(painter, area); }))
    , m_clear(new TextFieldClearButton)
{
    init();
}

TextField::TextField(const QRectF &frame, QWidget *parent)
    : Control(frame, parent)
    , TextInput(this)
    , m_edit(new TextFieldEditor(this, [this](QPainter &painter, const QRectF &area) { drawEmojiPictures(painter, area); }))
    , m_clear(new TextFieldClearButton)
{
    init();
}

TextField::~TextField()
{
    // QWidget's destructor clears the focus after this one has run: the editor's focus-out
    // (its caret and text signals, the input method's commit) would reach the handlers of a
    // field whose members are gone.
    cutOffChild(m_edit);
}

void TextField::init()
{
    attachEditor(m_edit);
    m_edit->setFrame(false);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    setFont(Font::system(17));
    m_edit->setValidator(new TextFieldSlotGuard(m_edit));
    m_maxLength = m_edit->maxLength();
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);
    setAttribute(Qt::WA_InputMethodEnabled);
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &now) { edited(now); });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { returnKeyPressed(); });
    // Whatever changes the text (typing, the app, the clear button) may show or hide the button.
    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        updateClearButton();
        formatEmoji();
        changed();
    });
    connect(m_edit, &QLineEdit::cursorPositionChanged, this, [this](int from, int to) {
        if (m_windowing)
            return;
        keepCaretOnClusters(from, to);
        askKeepWindow();
    });
    m_clear->addTarget(Event::TouchUpInside, [this](Control *) { clearTapped(); });
    m_clear->setVisible(false);
    addSubview(m_clear);
    layoutSubviews();
}

QString TextField::text() const
{
    if (m_hiddenBefore.isEmpty() && m_hiddenAfter.isEmpty())
        return m_edit->text();
    return m_hiddenBefore + m_edit->text() + m_hiddenAfter;
}

void TextField::setText(const QString &text)
{
    m_preedit.clear();
    m_preeditAttributes.clear();
    // The editor would cut a longer text at its length limit wherever that falls, inside an
    // emoji or between the halves of a character.
    const QString kept = text.size() > m_maxLength ? text.left(TextClusters::boundaryAtOrBefore(text, m_maxLength)) : text;
    forgetWindow();
    if (kept.size() > kFieldWholeMost) {
        // The caret at the end, as the editor puts it.
        const auto [from, to] = windowAround(kept, kept.size(), kept.size());
        placeWindow(kept, from, to, kept.size(), kept.size());
        return;
    }
    showInEditor(kept);
    m_lastText = m_shown = m_edit->text();
}

void TextField::showInEditor(const QString &shown)
{
    if (m_secure || m_edit->isReadOnly() || EmojiText::clusters(shown).isEmpty()) {
        m_edit->setText(shown);
    } else {
        // Set as a commit that brings the emoji formats along, so that the line is not laid out
        // once with its emoji in the colour font first (a PNG decode for each).
        m_reverting = true;
        m_edit->setText(QString());
        QInputMethodEvent commit;
        commit.setCommitString(shown);
        takeInput(commit);
        m_reverting = false;
    }
}

void TextField::forgetWindow()
{
    m_hiddenBefore.clear();
    m_hiddenAfter.clear();
    m_edit->setMaxLength(m_maxLength);
    m_shownMost = 0;
    m_undo.clear();
    m_redo.clear();
    m_ownHistory = false;
    m_step = FieldStep::None;
    m_shownBeforeChange.clear();
}

void TextField::changed()
{
    const QString now = m_edit->text();
    if (m_windowing) {
        m_shown = now;
        return;
    }
    if (!m_ownHistory) {
        m_shownBeforeChange = m_shown;
    } else if (!m_reverting) {
        // A run of typing, or of ⌫ or Delete, goes back in one step, as in the editor's own
        // history.
        const Replacement change = replacement(m_shown, now);
        const qsizetype base = m_hiddenBefore.size();
        const qsizetype at = base + change.position;
        const bool selected = m_selectedFrom >= 0;
        const FieldStep step = selected                ? FieldStep::Other
                               : change.length == 0    ? FieldStep::Typing
                               : change.text.isEmpty() ? FieldStep::Erasing
                                                      : FieldStep::Other;
        const bool continues = step == m_step
                               && ((step == FieldStep::Typing && at == m_stepNext)
                                   || (step == FieldStep::Erasing && (at + change.length == m_stepNext || at == m_stepNext)));
        if (!continues) {
            const qsizetype anchor = selected ? base + m_selectedFrom : at + change.length;
            const qsizetype caret = selected ? base + m_selectedTo : at + change.length;
            m_undo.append({m_hiddenBefore, m_shown, m_hiddenAfter, caret, anchor});
        }
        m_selectedFrom = m_selectedTo = -1;
        m_step = step;
        m_stepNext = step == FieldStep::Typing ? at + change.text.size() : at;
        m_redo.clear();
    }
    m_shown = now;
    askKeepWindow();
}

void TextField::askKeepWindow()
{
    if (m_windowAsked || m_windowing)
        return;
    // After the editor has taken the event whole: its text is not set under its own handling.
    m_windowAsked = true;
    QMetaObject::invokeMethod(this, [this] { keepWindow(); }, Qt::QueuedConnection);
}

void TextField::keepWindow()
{
    m_windowAsked = false;
    const qsizetype shown = m_edit->text().size();
    const qsizetype hidden = m_hiddenBefore.size() + m_hiddenAfter.size();
    if (hidden == 0 && shown <= kFieldWholeMost)
        return;
    // Not while a person composes or drags a selection: the release asks again.
    if (!m_preedit.isEmpty() || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    const qsizetype caret = m_edit->cursorPosition();
    qsizetype anchor = caret;
    if (m_edit->hasSelectedText())
        anchor = caret == m_edit->selectionStart() ? m_edit->selectionEnd() : m_edit->selectionStart();
    const qsizetype low = qMin(caret, anchor);
    const qsizetype high = qMax(caret, anchor);
    if ((m_hiddenBefore.isEmpty() || low >= m_lowMark) && (m_hiddenAfter.isEmpty() || high <= shown - m_highMark)
        && shown <= m_shownMost)
        return;
    if (!m_ownHistory) {
        // The editor's history goes with the text it holds now: its last step is kept as ours.
        if (m_shownBeforeChange != m_edit->text()) {
            const Replacement change = replacement(m_shownBeforeChange, m_edit->text());
            const qsizetype caret = m_hiddenBefore.size() + change.position + change.length;
            m_undo.append({m_hiddenBefore, m_shownBeforeChange, m_hiddenAfter, caret, caret});
        }
        m_step = FieldStep::None;
    }
    const QString whole = text();
    const qsizetype base = m_hiddenBefore.size();
    const int shownAt = caretX();
    const auto [from, to] = windowAround(whole, base + low, base + high);
    placeWindow(whole, from, to, base + caret, base + anchor);
    keepCaretAt(shownAt);
}

int TextField::caretX() const
{
    return m_edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
}

void TextField::keepCaretAt(int x)
{
    if (!m_edit->isVisible())
        return;
    const int caret = m_edit->cursorPosition();
    const int anchor = !m_edit->hasSelectedText()               ? caret
                       : caret == m_edit->selectionStart() ? m_edit->selectionEnd()
                                                           : m_edit->selectionStart();
    m_windowing = true;
    // The editor scrolls its line as it paints, by no more than brings the caret in sight: a
    // caret shown at the line's start scrolls it to its start (twice: a line scrolled past its
    // end comes back to its end first), where the caret's place is measured.
    const auto showAt = [this](int position) {
        m_edit->setCursorPosition(position);
        m_edit->repaint();
    };
    showAt(0);
    showAt(0);
    const int origin = caretX();
    m_edit->setCursorPosition(caret);
    // Scrolled by as much as this, the line shows the caret where it stood: a caret shown at the
    // end and then at the place that far along scrolls it so.
    const int scroll = caretX() - x;
    if (scroll > 0) {
        int low = 0;
        int high = caret;
        while (low < high) {
            const int middle = (low + high + 1) / 2;
            m_edit->setCursorPosition(middle);
            if (caretX() - origin <= scroll)
                low = middle;
            else
                high = middle - 1;
        }
        showAt(int(m_edit->text().size()));
        showAt(low);
    }
    m_edit->setSelection(anchor, caret - anchor);
    m_windowing = false;
}

qsizetype TextField::walkWidth(QStringView whole, qsizetype position, qreal width, bool forward) const
{
    const QFontMetricsF metrics(m_font);
    // An emoji or a CJK character is about as wide as the font is high; a piece of other
    // letters is measured.
    const auto widthOf = [&metrics](QStringView piece) {
        const bool plain = std::all_of(piece.begin(), piece.end(), [](QChar c) { return c.unicode() < 0x2000; });
        return plain ? metrics.horizontalAdvance(piece.toString()) : metrics.height() * qreal(TextClusters::count(piece));
    };
    qreal walked = 0;
    qsizetype at = position;
    while (walked < width && qAbs(at - position) < kFieldReachMost && (forward ? at < whole.size() : at > 0)) {
        if (forward) {
            const qsizetype next = TextClusters::clusterEnd(whole, at);
            walked += widthOf(whole.mid(at, next - at));
            at = next;
            continue;
        }
        // Back from a place where a cluster surely starts, cluster by cluster from the last.
        const qsizetype start = TextClusters::sureStartBefore(whole, at);
        QList<qsizetype> starts;
        TextClusters walk(whole.mid(start, at - start));
        for (qsizetype from = 0, end = walk.next(); end > 0; from = end, end = walk.next())
            starts.append(start + from);
        for (qsizetype i = starts.size() - 1; i >= 0 && walked < width; --i) {
            walked += widthOf(whole.mid(starts.at(i), at - starts.at(i)));
            at = starts.at(i);
        }
    }
    return at;
}

std::pair<qsizetype, qsizetype> TextField::windowAround(const QString &whole, qsizetype low, qsizetype high) const
{
    if (whole.size() <= kFieldWholeMost)
        return {0, whole.size()};
    const qreal reach = kFieldReachBoxes * qMax(m_edit->width(), 100);
    return {walkWidth(whole, low, reach, false), walkWidth(whole, high, reach, true)};
}

void TextField::placeWindow(const QString &whole, qsizetype from, qsizetype to, qsizetype caret, qsizetype anchor)
{
    m_windowing = true;
    // The editor's history ends with the text it is given.
    m_ownHistory = true;
    m_hiddenBefore = whole.left(from);
    m_hiddenAfter = whole.mid(to);
    // The limit is the line's: the editor keeps room for no more than the window may take.
    m_edit->setText(QString());
    m_edit->setMaxLength(m_maxLength - int(m_hiddenBefore.size() + m_hiddenAfter.size()));
    showInEditor(whole.mid(from, to - from));
    m_edit->setSelection(int(anchor - from), int(caret - anchor));
    m_windowing = false;
    m_lastText = m_shown = m_edit->text();
    const qreal box = qMax(m_edit->width(), 100);
    m_lowMark = from == 0 ? 0 : walkWidth(whole, from, box, true) - from;
    m_highMark = to == whole.size() ? 0 : to - walkWidth(whole, to, box, false);
    m_shownMost = (to - from) + kFieldGrowthMost;
}

void TextField::reveal(bool back, bool forward)
{
    if ((!back || m_hiddenBefore.isEmpty()) && (!forward || m_hiddenAfter.isEmpty()))
        return;
    const qsizetype base = m_hiddenBefore.size();
    const qsizetype caret = base + m_edit->cursorPosition();
    qsizetype anchor = caret;
    if (m_edit->hasSelectedText())
        anchor = base + (caret == base + m_edit->selectionStart() ? m_edit->selectionEnd() : m_edit->selectionStart());
    const QString whole = text();
    placeWindow(whole, back ? 0 : base, forward ? whole.size() : whole.size() - m_hiddenAfter.size(), caret, anchor);
    // Cut to a window again once the key is taken.
    m_shownMost = 0;
}

bool TextField::revealFor(QKeyEvent *key)
{
    if (m_ownHistory && (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo))) {
        if (!m_edit->isReadOnly())
            stepHistory(key->matches(QKeySequence::Undo));
        return true;
    }
    if (m_hiddenBefore.isEmpty() && m_hiddenAfter.isEmpty())
        return false;
    using K = QKeySequence::StandardKey;
    static const K backKeys[] = {K::MoveToStartOfLine, K::MoveToStartOfBlock, K::MoveToStartOfDocument,
                                 K::SelectStartOfLine, K::SelectStartOfBlock, K::SelectStartOfDocument,
                                 K::MoveToPreviousWord, K::SelectPreviousWord, K::DeleteStartOfWord};
    static const K forwardKeys[] = {K::MoveToEndOfLine, K::MoveToEndOfBlock, K::MoveToEndOfDocument,
                                    K::SelectEndOfLine, K::SelectEndOfBlock, K::SelectEndOfDocument,
                                    K::MoveToNextWord, K::SelectNextWord, K::DeleteEndOfWord, K::DeleteEndOfLine};
    const auto any = [key](const auto &keys) { return std::any_of(std::begin(keys), std::end(keys), [key](K k) { return key->matches(k); }); };
    const bool all = key->matches(K::SelectAll);
    reveal(all || any(backKeys), all || any(forwardKeys));
    return false;
}

void TextField::stepHistory(bool back)
{
    QList<FieldLine> &from = back ? m_undo : m_redo;
    QList<FieldLine> &to = back ? m_redo : m_undo;
    if (from.isEmpty())
        return;
    const qsizetype caret = m_hiddenBefore.size() + m_edit->cursorPosition();
    to.append({m_hiddenBefore, m_edit->text(), m_hiddenAfter, caret, caret});
    const FieldLine line = from.takeLast();
    const QString whole = line.before + line.shown + line.after;
    const auto [start, end] = windowAround(whole, qMin(line.caret, line.anchor), qMax(line.caret, line.anchor));
    placeWindow(whole, start, end, line.caret, line.anchor);
    m_step = FieldStep::None;
    sendActions(Event::EditingChanged);
}

QFont TextField::font() const
{
    return m_font;
}

void TextField::setFont(const QFont &font)
{
    m_font = font;
    m_edit->setFont(EmojiSlotFont::fallingBackToBlanks(font));
    formatEmoji();
}

void TextField::setTextAlignment(Qt::Alignment alignment)
{
    m_edit->setAlignment(alignment | Qt::AlignVCenter);
}

void TextField::setSecureTextEntry(bool secure)
{
    m_secure = secure;
    m_edit->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
    formatEmoji();
}

// A line edit takes no formats but those an input method gives its composed text, which it
// lays out with the rest of the line at places counted from the caret. The emoji of the line
// are set that way, as the labels set them; the editor keeps the formats of the last such
// event, so they are sent again whenever the text or the composed text changes.
void TextField::formatEmoji(bool sent)
{
    // An input method's event is followed by the formats once the editor has taken it whole.
    if (m_formatting || m_takingInput)
        return;
    const QString text = m_edit->text();
    const int caret = m_edit->cursorPosition();
    QList<QTextLayout::FormatRange> laidOutFormats;
    QList<EmojiText::Range> ranges;
    const QList<QInputMethodEvent::Attribute> emoji = emojiAttributes(text, caret, m_preedit, &laidOutFormats, &ranges);
    m_emojiLayout.reset();
    m_emoji.clear();
    if (emoji.isEmpty() && !m_emojiFormatted)
        return;
    if (!sent) {
        QInputMethodEvent event(m_preedit, m_preeditAttributes + emoji);
        m_formatting = true;
        QCoreApplication::sendEvent(m_edit, &event);
        m_formatting = false;
    }
    m_emojiFormatted = !emoji.isEmpty();
    if (emoji.isEmpty())
        return;
    // The pictures are placed by a layout of the line as the editor makes it, which holds no
    // glyph of the colour font and so costs what the editor's own does.
    m_emojiLaidOut = m_edit->displayText();
    m_emojiLaidOut.insert(caret, m_preedit);
    m_emoji = ranges;
    m_emojiLayout = std::make_unique<QTextLayout>(m_emojiLaidOut, m_edit->font());
    QTextOption option;
    option.setTextDirection(m_edit->layoutDirection());
    option.setWrapMode(QTextOption::ManualWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    m_emojiLayout->setTextOption(option);
    m_emojiLayout->setFormats(laidOutFormats);
    m_emojiLayout->beginLayout();
    m_emojiLayout->createLine();
    m_emojiLayout->endLayout();
}

QList<QInputMethodEvent::Attribute> TextField::emojiAttributes(const QString &text, int caret, const QString &preedit,
                                                               QList<QTextLayout::FormatRange> *laidOut,
                                                               QList<EmojiText::Range> *emoji) const
{
    QList<QInputMethodEvent::Attribute> attributes;
    if (m_secure)
        return attributes;
    QList<EmojiText::Range> ranges;
    const QList<EmojiText::Format> formats = EmojiText::formats(text, m_font, &ranges);
    // The composed text stands at the caret, before what follows it.
    const auto laidOutAt = [caret, &preedit](int at) { return at + (at >= caret ? int(preedit.size()) : 0); };
    for (const EmojiText::Format &format : formats) {
        const int start = laidOutAt(format.range.start);
        attributes.append({QInputMethodEvent::TextFormat, start - caret, format.range.length, format.format});
        if (laidOut)
            laidOut->append({start, format.range.length, format.format});
    }
    if (emoji) {
        for (const EmojiText::Range &r : std::as_const(ranges))
            emoji->append({laidOutAt(r.start), r.length});
    }
    return attributes;
}

void TextField::takeInput(QInputMethodEvent &input)
{
    // A full box refuses what has no room: nothing of the line changes, so nothing of it is laid
    // out or formatted again (a held key in a full box of families cost a layout of the window).
    if (!input.commitString().isEmpty() && input.replacementLength() == 0 && input.preeditString().isEmpty()
        && m_preedit.isEmpty() && !m_edit->isReadOnly() && !m_edit->hasSelectedText()) {
        const qsizetype room = qMax<qsizetype>(0, m_edit->maxLength() - m_edit->text().size());
        if (TextClusters::boundaryAtOrBefore(input.commitString(), room) == 0)
            return;
    }
    // The emoji get their formats back once the editor has taken the event whole.
    m_takingInput = true;
    const QString expected = takeInputWhole(input);
    m_takingInput = false;
    // A commit brought the formats of the text it was to leave along: they need not be sent
    // again (another layout of the whole line) where it left that text.
    formatEmoji(!expected.isNull() && m_edit->text() == expected);
}

QString TextField::takeInputWhole(QInputMethodEvent &input)
{
    if (input.commitString().isEmpty() || input.replacementLength() != 0 || m_edit->isReadOnly()) {
        static_cast<QObject *>(m_edit)->event(&input);
        return QString();
    }
    // The text the commit leaves, as the editor makes it: the selection gives way, and the
    // commit is cut to the room the length limit leaves, here at a whole character.
    QString text = m_edit->text();
    int caret = m_edit->cursorPosition();
    if (m_edit->hasSelectedText()) {
        caret = m_edit->selectionStart();
        text.remove(caret, m_edit->selectionLength());
    }
    QString commit = input.commitString();
    const qsizetype room = qMax<qsizetype>(0, m_edit->maxLength() - text.size());
    if (commit.size() > room)
        commit.truncate(TextClusters::boundaryAtOrBefore(commit, room));
    text.insert(caret, commit);
    caret += int(commit.size());
    // With the emoji formats of that text, so the editor never lays out the line with an emoji
    // of the commit in the colour font.
    QInputMethodEvent taken(input.preeditString(), input.attributes() + emojiAttributes(text, caret, input.preeditString()));
    taken.setCommitString(commit);
    static_cast<QObject *>(m_edit)->event(&taken);
    return text;
}

bool TextField::takesTextEntering(QEvent *event)
{
    // The editor cuts what does not fit its length limit wherever the limit falls, inside an
    // emoji or between the halves of a character: every way text enters it is taken here as an
    // input method's commit is, whole characters within the limit.
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Paste)) {
            enterWhole(QGuiApplication::clipboard()->text());
            return true;
        }
        // A key's text is most often one letter, which the editor takes as typing; one that
        // would not fit whole goes the same way as a paste.
        const QString typed = key->text();
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (!plain || typed.isEmpty() || typed.front().category() == QChar::Other_Control)
            return false;
        const qsizetype kept = m_edit->text().size() - m_edit->selectedText().size();
        if (kept + typed.size() <= m_edit->maxLength())
            return false;
        enterWhole(typed);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // The X primary selection, pasted by the middle button where the press put the caret.
        auto *release = static_cast<QMouseEvent *>(event);
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (release->button() != Qt::MiddleButton || !clipboard->supportsSelection()
            || !m_edit->rect().contains(release->position().toPoint()))
            return false;
        m_edit->deselect();
        enterWhole(clipboard->text(QClipboard::Selection));
        return true;
    }
    case QEvent::ContextMenu: {
        // The editor's own menu, its paste taken as ctrl+v is.
        QMenu *menu = m_edit->createStandardContextMenu();
        if (!menu)
            return false;
        // Its paste is the action that calls the editor's paste (its actions have no names), and
        // its undo and redo step through the history of a line the editor holds a window of.
        const auto takeOver = [this](QAction *action, void (QLineEdit::*slot)(), const char *signature) {
            return QObject::disconnect(action, SIGNAL(triggered()), m_edit, signature)
                   || QObject::disconnect(action, &QAction::triggered, m_edit, slot);
        };
        for (QAction *action : menu->actions()) {
            if (takeOver(action, &QLineEdit::paste, SLOT(paste()))) {
                connect(action, &QAction::triggered, this, [this] { enterWhole(QGuiApplication::clipboard()->text()); });
            } else if (m_ownHistory) {
                for (const bool back : {true, false}) {
                    if (!takeOver(action, back ? &QLineEdit::undo : &QLineEdit::redo, back ? SLOT(undo()) : SLOT(redo())))
                        continue;
                    action->setEnabled(!m_edit->isReadOnly() && !(back ? m_undo : m_redo).isEmpty());
                    connect(action, &QAction::triggered, this, [this, back] { stepHistory(back); });
                }
            }
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QString dropped = drop->mimeData()->text();
        // A move of the field's own selection leaves its length as it was; the editor makes it.
        if (dropped.isNull() || (drop->source() == m_edit && drop->dropAction() == Qt::MoveAction))
            return false;
        m_edit->deselect();
        m_edit->setCursorPosition(m_edit->cursorPositionAt(drop->position().toPoint()));
        drop->acceptProposedAction();
        enterWhole(dropped);
        return true;
    }
    default:
        return false;
    }
}

void TextField::enterWhole(const QString &text)
{
    QInputMethodEvent entered;
    entered.setCommitString(text);
    m_preedit.clear();
    m_preeditAttributes.clear();
    takeInput(entered);
}

void TextField::drawEmojiPictures(QPainter &painter, const QRectF &area)
{
    if (!m_emojiLayout)
        return;
    const QTextLine line = m_emojiLayout->lineAt(0);
    // The editor's caret stands where its layout puts the caret (inside the composed text
    // while one is composed: at its end unless the input method says where), which places
    // the line.
    int inPreedit = int(m_preedit.size());
    for (const QInputMethodEvent::Attribute &a : std::as_const(m_preeditAttributes)) {
        if (a.type == QInputMethodEvent::Cursor)
            inPreedit = a.start;
    }
    const int caret = m_edit->cursorPosition() + (m_preedit.isEmpty() ? 0 : inPreedit);
    const QRectF caretRect = m_edit->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    const QPointF origin(caretRect.center().x() - qRound(line.cursorToX(caret)), caretRect.top());
    painter.setClipRect(m_edit->contentsRect());
    painter.setPen(m_edit->palette().color(QPalette::Text));
    EmojiText::drawPictures(painter, line, origin, m_emojiLaidOut, m_emoji, m_font, area);
}

void TextField::keepCaretOnClusters(int from, int to)
{
    if (!m_preedit.isEmpty() && !m_takingInput) {
        // A caret moved by other than the input method ends the composing: the editor hands the
        // composed text to the input method to commit, or drops it with its formats when there
        // is none.
        m_preedit.clear();
        m_preeditAttributes.clear();
        formatEmoji();
    }
    const QString text = m_edit->text();
    const int position = wholeClusterPosition(text, to, to > from);
    if (!m_edit->hasSelectedText()) {
        if (position != to)
            m_edit->setCursorPosition(position);
        return;
    }
    const int start = m_edit->selectionStart();
    const int end = start + int(m_edit->selectionLength());
    const int anchor = to == start ? end : start;
    // A selection's other end takes in the whole cluster it stands in.
    const int wholeAnchor = wholeClusterPosition(text, anchor, anchor > to);
    if (position != to || wholeAnchor != anchor)
        m_edit->setSelection(wholeAnchor, position - wholeAnchor);
}

void TextField::setBorderStyle(BorderStyle style)
{
    switch (style) {
    case BorderStyle::None:
        setBorderWidth(0);
        setCornerRadius(0);
        break;
    case BorderStyle::Line:
        setBorderWidth(1);
        setBorderColor(Qt::black);
        setCornerRadius(0);
        break;
    case BorderStyle::RoundedRect:
        setBorderWidth(1);
        setBorderColor(QColor(200, 200, 200));
        setCornerRadius(5);
        if (backgroundColor().alpha() == 0)
            setBackgroundColor(Qt::white);
        break;
    }
}

void TextField::setLeftView(View *view)
{
    if (m_leftView && m_leftView != view)
        m_leftView->deleteLater();
    m_leftView = view;
    if (view)
        addSubview(view);
    layoutSubviews();
}

void TextField::setClearButtonMode(ViewMode mode)
{
    m_clearMode = mode;
    updateClearButton();
}

void TextField::updateClearButton()
{
    bool shown = false;
    if (!m_edit->text().isEmpty() || !m_hiddenBefore.isEmpty() || !m_hiddenAfter.isEmpty()) {
        switch (m_clearMode) {
        case ViewMode::Never: break;
        case ViewMode::WhileEditing: shown = isFirstResponder(); break;
        case ViewMode::UnlessEditing: shown = !isFirstResponder(); break;
        case ViewMode::Always: shown = true; break;
        }
    }
    if (shown == !m_clear->hidden())
        return;
    m_clear->setVisible(shown);
    layoutSubviews();
}

void TextField::clearTapped()
{
    if (shouldClear && !shouldClear(this))
        return;
    forgetWindow();
    m_edit->setText(QString());
    m_lastText.clear();
    if (!isFirstResponder())
        becomeFirstResponder();
    sendActions(Event::EditingChanged);
}

void TextField::layoutSubviews()
{
    const qreal inset = cornerRadius() > 0 ? kTextFieldInset : 0;
    qreal left = inset;
    if (m_leftView) {
        const QSizeF s = m_leftView->size();
        m_leftView->setFrame(QRectF(0, (height() - s.height()) / 2, s.width(), s.height()));
        left = s.width();
    }
    qreal right = inset;
    if (!m_clear->hidden()) {
        m_clear->setFrame(QRectF(bounds().width() - kClearButtonWidth, 0, kClearButtonWidth, bounds().height()));
        right = kClearButtonWidth;
    }
    const int was = m_edit->width();
    m_edit->setGeometry(QRect(int(left), 0, qMax(0, width() - int(left) - int(right)), height()));
    // A long line's window was measured in boxes of the old width.
    if (m_edit->width() != was && (!m_hiddenBefore.isEmpty() || !m_hiddenAfter.isEmpty())) {
        m_shownMost = 0;
        askKeepWindow();
    }
}

bool TextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!isEnabled() || (shouldBeginEditing && !shouldBeginEditing(this)))
        return false;
    takeKeyboard(m_edit->text());
    updateClearButton();
    if (didBeginEditing)
        didBeginEditing(this);
    sendActions(Event::EditingDidBegin);
    return true;
}

bool TextField::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (shouldEndEditing && !shouldEndEditing(this))
        return false;
    giveUpKeyboard();
    updateClearButton();
    if (didEndEditing)
        didEndEditing(this);
    sendActions(Event::EditingDidEnd);
    return true;
}

void TextField::returnKeyPressed()
{
    if (shouldReturn && !shouldReturn(this))
        return;
    sendActions(Event::EditingDidEndOnExit);
}

void TextField::edited(const QString &now)
{
    if (m_reverting)
        return;
    const QString before = m_lastText;
    if (shouldChangeCharacters) {
        // The editor holds the window of the line that the edit fell in.
        const Replacement change = editReplacement(before, now);
        if (!shouldChangeCharacters(this, int(m_hiddenBefore.size()) + change.position, change.length, change.text)) {
            m_reverting = true;
            m_edit->setText(before);
            m_edit->setCursorPosition(change.position);
            m_reverting = false;
            return;
        }
    }
    m_lastText = m_edit->text();
    sendActions(Event::EditingChanged);
}

void TextField::inputMethodEvent(QInputMethodEvent *event)
{
    // Typed text arrives at the field; the editor inside takes it as a person's typing.
    if (!isInSight())
        return;
    if (!isFirstResponder())
        becomeFirstResponder();
    QCoreApplication::sendEvent(m_edit, event);
}

void TextField::mousePressEvent(QMouseEvent *event)
{
    if (isEnabled())
        becomeFirstResponder();
    event->accept();
}

bool TextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::InputMethod && m_formatting)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::Drop:
        case QEvent::MouseButtonRelease:
            m_selectedFrom = m_edit->hasSelectedText() ? m_edit->selectionStart() : -1;
            m_selectedTo = m_edit->hasSelectedText() ? m_edit->selectionEnd() : -1;
            break;
        default:
            break;
        }
        if (followEditorEvent(event))
            return true;
        if (event->type() == QEvent::KeyPress && revealFor(static_cast<QKeyEvent *>(event)))
            return true;
        if (event->type() == QEvent::MouseButtonDblClick)
            reveal(true, true);
        else if (event->type() == QEvent::MouseButtonRelease)
            askKeepWindow();
        if (event->type() == QEvent::InputMethod) {
            // The input method's event would leave the editor with its own formats alone: it is
            // taken with the emoji formats of the text it leaves.
            auto *input = static_cast<QInputMethodEvent *>(event);
            m_preedit = input->preeditString();
            m_preeditAttributes.clear();
            for (const QInputMethodEvent::Attribute &a : input->attributes()) {
                if (a.type == QInputMethodEvent::TextFormat || a.type == QInputMethodEvent::Cursor)
                    m_preeditAttributes.append(a);
            }
            takeInput(*input);
            return true;
        }
        if (!m_edit->isReadOnly() && takesTextEntering(event))
            return true;
        if (event->type() == QEvent::MouseButtonPress) {
            // Focus events wait for the window to be active; a press makes the field first
            // responder at once.
            if (!isEnabled())
                return true;
            becomeFirstResponder();
        }
    }
    return Control::eventFilter(watched, event);
}

} // namespace platform

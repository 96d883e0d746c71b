#include "platform/ui/TextView.h"

#include "platform/ui/EmojiSlotFont.h"
#include "platform/ui/EmojiText.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextLayout.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

namespace platform {

namespace {

// Puts U+FFFD for each slot's character of `document`, whose plain text is `text`; the caret
// stays after the same characters, and the change is undone with the edit that brought them.
void textViewReplaceSlots(QTextDocument *document, const QString &text)
{
    QTextCursor cursor(document);
    cursor.joinPreviousEditBlock();
    for (qsizetype i = text.size() - 2; i >= 0; --i) {
        if (!EmojiSlotFont::isSlotAt(text, i))
            continue;
        cursor.setPosition(int(i));
        cursor.setPosition(int(i) + 2, QTextCursor::KeepAnchor);
        cursor.insertText(QString(EmojiSlotFont::kSlotStandIn));
    }
    cursor.endEditBlock();
}

// A block's state while it holds a word too long to wrap at its ends.
constexpr int kTextViewEndlessWord = 1;

// The editor lays out each emoji as empty glyphs of its advance (EmojiText::colourIn) and
// draws its picture over them.
class TextViewEditor : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QPlainTextEdit::resizeEvent(event);
        // The editor lays its lines out as wide as its viewport, less the document's margins.
        EmojiText::setLineWidth(document(), viewport()->width() - 2 * document()->documentMargin());
    }

    void paintEvent(QPaintEvent *event) override
    {
        QPlainTextEdit::paintEvent(event);
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::Text));
        const QRectF area = event->rect();
        const QPointF offset = contentOffset();
        for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
            const QRectF bounds = blockBoundingGeometry(block).translated(offset);
            if (bounds.top() > area.bottom())
                break;
            if (block.isVisible())
                EmojiText::drawBlockPictures(painter, block, bounds.topLeft(), area);
        }
    }
};

} // namespace

TextView::TextView(QWidget *parent)
    : View(parent)
    , TextInput(this)
    , m_edit(new TextViewEditor(this))
{
    init();
}

TextView::TextView(const QRectF &frame, QWidget *parent)
    : View(frame, parent)
    , TextInput(this)
    , m_edit(new TextViewEditor(this))
{
    init();
}

TextView::~TextView()
{
    // As a field's: the focus-out that QWidget's destructor causes reaches no handler here.
    cutOffChild(m_edit);
}

void TextView::init()
{
    attachEditor(m_edit);
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; }"));
    m_edit->setFont(Font::system(14));
    EmojiText::colourIn(m_edit->document());
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->installEventFilter(this);
    m_edit->viewport()->installEventFilter(this);
    setFocusProxy(m_edit);
    setAttribute(Qt::WA_InputMethodEnabled);
    if (backgroundColor().alpha() == 0)
        setBackgroundColor(Qt::white);
    m_wordWrap = m_edit->wordWrapMode();
    // Before the document lays the change out.
    connect(m_edit->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { keepWrapLinear(position, added); });
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] { changed(); });
    connect(m_edit, &QPlainTextEdit::cursorPositionChanged, this, [this] { keepCaretOnClusters(); });
    layoutSubviews();
}

QString TextView::text() const
{
    return m_edit->toPlainText();
}

void TextView::setText(const QString &text)
{
    const QString shown = EmojiSlotFont::withoutSlots(text);
    m_reverting = true;
    m_edit->setPlainText(shown);
    m_reverting = false;
    m_lastText = shown;
}

QFont TextView::font() const
{
    return m_edit->font();
}

void TextView::setFont(const QFont &font)
{
    m_edit->setFont(font);
    // Where the colour font lacks an emoji its fallbacks are the text font's families.
    EmojiText::colourIn(m_edit->document());
}

QColor TextView::textColor() const
{
    return m_edit->palette().color(QPalette::Text);
}

void TextView::setTextColor(const QColor &color)
{
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Text, color);
    m_edit->setPalette(palette);
}

void TextView::setEditable(bool editable)
{
    m_editable = editable;
    m_edit->setReadOnly(!editable);
}

void TextView::layoutSubviews()
{
    m_edit->setGeometry(rect());
}

bool TextView::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!m_editable || (shouldBeginEditing && !shouldBeginEditing(this)))
        return false;
    takeKeyboard(text());
    if (didBeginEditing)
        didBeginEditing(this);
    return true;
}

bool TextView::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    giveUpKeyboard();
    if (didEndEditing)
        didEndEditing(this);
    return true;
}

void TextView::returnKeyPressed()
{
    m_edit->textCursor().insertText(QStringLiteral("\n"));
    if (isFirstResponder())
        m_edit->ensureCursorVisible();
}

void TextView::changed()
{
    if (m_reverting)
        return;
    const QString before = m_lastText;
    QString now = text();
    if (EmojiSlotFont::holdsSlot(now)) {
        // A slot's character typed or pasted stands as U+FFFD, as in every text shown.
        m_reverting = true;
        textViewReplaceSlots(m_edit->document(), now);
        m_reverting = false;
        now = text();
    }
    if (before == now)
        return;
    if (shouldChangeText) {
        const Replacement change = editReplacement(before, now);
        if (!shouldChangeText(this, change.position, change.length, change.text)) {
            m_reverting = true;
            m_edit->setPlainText(before);
            QTextCursor cursor = m_edit->textCursor();
            cursor.setPosition(change.position);
            m_edit->setTextCursor(cursor);
            m_reverting = false;
            return;
        }
    }
    m_lastText = now;
    if (didChange)
        didChange(this);
}

void TextView::keepWrapLinear(int position, int added)
{
    // Each block changed keeps in its state whether it holds an endless word.
    QTextDocument *document = m_edit->document();
    const QTextBlock last = document->findBlock(position + added);
    bool endless = false;
    for (QTextBlock block = document->findBlock(position); block.isValid(); block = block.next()) {
        const bool here = TextLayout::hasEndlessWord(block.text());
        block.setUserState(here ? kTextViewEndlessWord : 0);
        endless = endless || here;
        if (block == last)
            break;
    }
    // The other blocks are read only while the editor may break anywhere for one of them.
    if (!endless && m_edit->wordWrapMode() != m_wordWrap) {
        for (QTextBlock block = document->begin(); block.isValid() && !endless; block = block.next())
            endless = block.userState() == kTextViewEndlessWord;
    }
    // Wrapped at words, such a word would cost the square of its length at every layout; the
    // labels break it anywhere, and so does the editor while it holds one.
    const QTextOption::WrapMode mode = endless ? QTextOption::WrapAnywhere : m_wordWrap;
    if (m_edit->wordWrapMode() != mode)
        m_edit->setWordWrapMode(mode);
}

void TextView::keepCaretOnClusters()
{
    QTextCursor cursor = m_edit->textCursor();
    const int from = m_caret;
    const auto onCluster = [this](int at, bool forward) {
        const QTextBlock block = m_edit->document()->findBlock(at);
        return block.position() + wholeClusterPosition(block.text(), at - block.position(), forward);
    };
    const int position = onCluster(cursor.position(), cursor.position() > from);
    // A selection's other end takes in the whole cluster it stands in.
    const int anchor = cursor.hasSelection() ? onCluster(cursor.anchor(), cursor.anchor() > cursor.position()) : position;
    m_caret = position;
    if (position == cursor.position() && anchor == cursor.anchor())
        return;
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
}

void TextView::inputMethodEvent(QInputMethodEvent *event)
{
    if (!isInSight() || (!isFirstResponder() && !becomeFirstResponder()))
        return;
    QCoreApplication::sendEvent(m_edit, event);
}

bool TextView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (followEditorEvent(event))
            return true;
        if (event->type() == QEvent::KeyPress && isFirstResponder()) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool plain = !(key->modifiers() & ~Qt::KeypadModifier);
            if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                // The return key of a desktop keyboard does what the drawn one does. Left to the
                // editor, a delegate that ends the editing on it would do so inside the editor's
                // key handling, which turns the caret back on afterwards: a still caret would
                // stay in a box that takes no keys.
                returnKeyPressed();
                return true;
            }
        }
    } else if (watched == m_edit->viewport() && event->type() == QEvent::MouseButtonPress) {
        // Focus events wait for the window to be active; a press starts editing at once.
        if (!becomeFirstResponder())
            return true;
    }
    return View::eventFilter(watched, event);
}

} // namespace platform

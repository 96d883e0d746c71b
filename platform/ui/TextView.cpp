#include "platform/ui/TextView.h"

#include "platform/ui/EmojiSlotFont.h"
#include "platform/ui/EmojiText.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextClusters.h"
#include "platform/ui/TextLayout.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>
#include <QScrollBar>

#include <algorithm>

namespace platform {

namespace {

// Puts U+FFFD for each slot's character of the blocks of `document` from the one at `from`
// to the one at `to`; the caret stays after the same characters, and the change is undone
// with the edit that brought them.
void textViewReplaceSlots(QTextDocument *document, int from, int to)
{
    QTextCursor cursor(document);
    bool editing = false;
    const QTextBlock first = document->findBlock(from);
    for (QTextBlock block = document->findBlock(qMin(to, document->characterCount() - 1)); block.isValid();
         block = block.previous()) {
        const QString text = block.text();
        for (qsizetype i = text.size() - 2; i >= 0; --i) {
            if (!EmojiSlotFont::isSlotAt(text, i))
                continue;
            if (!editing)
                cursor.joinPreviousEditBlock();
            editing = true;
            cursor.setPosition(block.position() + int(i));
            cursor.setPosition(block.position() + int(i) + 2, QTextCursor::KeepAnchor);
            cursor.insertText(QString(EmojiSlotFont::kSlotStandIn));
        }
        if (block == first)
            break;
    }
    if (editing)
        cursor.endEditBlock();
}

// A paragraph far longer than a person reads in a box is held as several blocks of the
// document, each a block the editor lays out on its own: Qt lays out a whole block at every edit
// of it and clears its arrays, so a key in a paragraph of a million letters cost a second. A
// block that continues the paragraph of the one before it says so in its format; the text of
// the view has no line break there.
constexpr int kTextViewContinuation = QTextFormat::UserProperty + 0x5e1;
// A block longer than this (in UTF-16 units) is cut into pieces of about kTextViewPiece, at
// whole characters, after a space where one stands near the piece's end.
constexpr qsizetype kTextViewLongestBlock = 1024;
constexpr qsizetype kTextViewPiece = 512;
constexpr qsizetype kTextViewWordReach = 64;
// Blocks the breaks are moved in at most above the first in view before the walk starts there.
constexpr int kTextViewAlignReach = 8;

bool textViewContinues(const QTextBlock &block)
{
    return block.blockFormat().boolProperty(kTextViewContinuation);
}

QTextBlockFormat textViewContinuation()
{
    QTextBlockFormat continuation;
    continuation.setProperty(kTextViewContinuation, true);
    return continuation;
}

// The formats `layout` gives to its units from `from` on, `length` of them, as if they
// started at `at`.
void textViewTakeFormats(QList<QTextLayout::FormatRange> &into, const QTextLayout *layout, int from, int length, int at)
{
    const QList<QTextLayout::FormatRange> formats = layout->formats();
    for (QTextLayout::FormatRange range : formats) {
        const int start = qMax(range.start, from);
        const int end = qMin(range.start + range.length, from + length);
        if (start >= end)
            continue;
        range.start = start - from + at;
        range.length = end - start;
        into.append(range);
    }
}

// How many units the line of `before`'s last line would take were `after` (both laid out) in
// the same block: more than that line holds where the text of `after` starts with what would fit
// on it.
int textViewJoinedLineLength(const QTextBlock &before, const QTextBlock &after)
{
    const QTextLayout *head = before.layout();
    const QTextLayout *tail = after.layout();
    const QTextLine last = head->lineAt(head->lineCount() - 1);
    const QTextLine first = tail->lineAt(0);
    const QString lastText = before.text().mid(last.textStart());
    // The first line of `after` holds at least the first word of it, whole: the next line starts
    // where what follows no longer fits even on a line of its own.
    QTextLayout probe(lastText + after.text().left(first.textLength()), before.document()->defaultFont());
    probe.setTextOption(head->textOption());
    QList<QTextLayout::FormatRange> formats;
    textViewTakeFormats(formats, head, last.textStart(), int(lastText.size()), 0);
    textViewTakeFormats(formats, tail, 0, first.textLength(), int(lastText.size()));
    probe.setFormats(formats);
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLineWidth(last.width());
    probe.endLayout();
    return line.textLength();
}

// Tells whether blocks continue their paragraph by the index of their format: a walk over
// thousands of blocks reads the formats of few.
class TextViewBreakReader {
public:
    bool continues(const QTextBlock &block)
    {
        const int index = block.blockFormatIndex();
        if (index != m_index) {
            m_index = index;
            m_continues = textViewContinues(block);
        }
        return m_continues;
    }

private:
    int m_index = -1;
    bool m_continues = false;
};

// Where the pieces of a block's `text` start, after the first.
QList<int> textViewPieceStarts(const QString &text)
{
    QList<int> starts;
    qsizetype start = 0;
    while (text.size() - start > kTextViewLongestBlock) {
        const QStringView rest = QStringView(text).mid(start);
        qsizetype end = TextClusters::boundaryAtOrBefore(rest, kTextViewPiece);
        if (end == 0) {
            // One character longer than a piece. Thousands of people joined stay whole, one
            // picture on one line; a letter under thousands of marks is cut between its code
            // points: Qt places each mark over all those before it, and no one reads such a pile.
            const QStringView head = rest.left(kTextViewLongestBlock);
            if (!EmojiText::clusters(head.toString()).isEmpty()) {
                TextClusters walk(rest);
                end = walk.next();
            } else {
                end = kTextViewPiece - (rest.at(kTextViewPiece - 1).isHighSurrogate() ? 1 : 0);
            }
        } else {
            const qsizetype space = rest.left(end).lastIndexOf(QLatin1Char(' '));
            if (space >= 0 && space + 1 < end && space + 1 > end - kTextViewWordReach)
                end = space + 1;
        }
        if (start + end >= text.size())
            break;
        start += end;
        starts.append(int(start));
    }
    return starts;
}

// Cuts each block of `document` too long to lay out at every key (no view shows it: no layout
// or highlighter costs anything here).
void textViewCutLongBlocks(QTextDocument *document)
{
    const QTextBlockFormat continuation = textViewContinuation();
    QTextCursor cursor(document);
    // In one edit block: a cursor placed outside one lays the document out to find its x.
    cursor.beginEditBlock();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QList<int> starts = textViewPieceStarts(block.text());
        if (starts.isEmpty())
            continue;
        const int base = block.position();
        for (qsizetype i = 0; i < starts.size(); ++i) {
            // Each separator put in moves the places after it by one.
            cursor.setPosition(base + starts.at(i) + int(i));
            cursor.insertBlock(continuation, cursor.charFormat());
        }
        block = cursor.block();
    }
    cursor.endEditBlock();
}

// `text` as a fragment whose long paragraphs are cut as the view holds them.
QTextDocumentFragment textViewPieces(const QString &text)
{
    QTextDocument pieces;
    QTextCursor cursor(&pieces);
    // Taken as a paste takes plain text, in an edit block: nothing of it is laid out.
    cursor.beginEditBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
    textViewCutLongBlocks(&pieces);
    return QTextDocumentFragment(&pieces);
}

// Whether a paragraph of `text` is to be held in pieces.
bool textViewHasLongLine(const QString &text)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text.at(i) != QLatin1Char('\n') && text.at(i) != QChar::ParagraphSeparator)
            continue;
        if (i - start > kTextViewLongestBlock && !textViewPieceStarts(text.mid(start, i - start)).isEmpty())
            return true;
        start = i + 1;
    }
    return false;
}

// A block's state while it holds a word too long to wrap at its ends.
constexpr int kTextViewEndlessWord = 1;

// The editor lays out each emoji as empty glyphs of its advance (EmojiText::colourIn) and
// draws its picture over them.
class TextViewEditor : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

    // Runs after the lines were laid out at a new width.
    std::function<void()> widthChanged;

    QTextBlock firstShownBlock() const { return firstVisibleBlock(); }
    bool isBelowView(const QTextBlock &block) const
    {
        return blockBoundingGeometry(block).translated(contentOffset()).top() > viewport()->height();
    }
    void setBottomInset(int inset) { setViewportMargins(0, 0, 0, inset); }
    // The width the lines are laid out at (0: not yet known).
    qreal lineWidth() const { return m_lineWidth; }

protected:
    // A paste, a drop or the middle button: a long paragraph comes in already cut, so the editor
    // never lays it out whole.
    void insertFromMimeData(const QMimeData *source) override
    {
        if (isReadOnly() || !source || !source->hasText() || !textViewHasLongLine(source->text())) {
            QPlainTextEdit::insertFromMimeData(source);
            return;
        }
        QTextCursor cursor = textCursor();
        cursor.insertFragment(textViewPieces(source->text()));
        setTextCursor(cursor);
        ensureCursorVisible();
    }
    // A copy, a cut or a drag takes the text as the view holds it.
    QMimeData *createMimeDataFromSelection() const override
    {
        const QTextCursor cursor = textCursor();
        auto *data = new QMimeData;
        data->setText(TextView::plainText(document(), cursor.selectionStart(), cursor.selectionEnd()));
        return data;
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QPlainTextEdit::resizeEvent(event);
        // The editor lays its lines out as wide as its viewport, less the document's margins.
        const qreal width = viewport()->width() - 2 * document()->documentMargin();
        EmojiText::setLineWidth(document(), width);
        if (width != m_lineWidth) {
            m_lineWidth = width;
            if (widthChanged)
                widthChanged();
        }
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

private:
    qreal m_lineWidth = 0;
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
    connect(m_edit->document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        // Separators put in where as many went (the block count alone does not tell).
        QTextDocument *document = m_edit->document();
        if (added > 0 && document->findBlock(position) != document->findBlock(position + added - 1))
            m_breaks = -1;
        keepWrapLinear(position, added);
        m_changedFrom = m_changedFrom < 0 ? position : qMin(m_changedFrom, position);
        m_changedTo = qMax(m_changedTo, position + added);
    });
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] { changed(); });
    static_cast<TextViewEditor *>(m_edit)->widthChanged = [this] {
        markUnaligned(0);
        alignPending();
    };
    connect(m_edit->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { alignPending(); });
    connect(m_edit, &QPlainTextEdit::cursorPositionChanged, this, [this] { keepCaretOnClusters(); });
    layoutSubviews();
}

QString TextView::text() const
{
    return plainText(m_edit->document(), 0, m_edit->document()->characterCount() - 1);
}

QString TextView::plainText(const QTextDocument *document, int from, int to)
{
    QString text;
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to; block = block.next()) {
        const int start = qMax(from, block.position()) - block.position();
        const int end = qMin(to, block.position() + block.length() - 1) - block.position();
        if (block.position() > from && !textViewContinues(block))
            text.append(QLatin1Char('\n'));
        text.append(QStringView(block.text()).mid(start, end - start));
    }
    // As QTextDocument::toPlainText gives it.
    for (QChar &c : text) {
        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char('\n');
        else if (c == QChar::Nbsp)
            c = QLatin1Char(' ');
    }
    return text;
}

void TextView::setText(const QString &text)
{
    const QString shown = EmojiSlotFont::withoutSlots(text);
    m_reverting = true;
    setPlainText(shown);
    m_reverting = false;
    m_lastText = shown;
}

void TextView::setPlainText(const QString &text)
{
    QTextDocument *document = m_edit->document();
    if (!textViewHasLongLine(text)) {
        m_edit->setPlainText(text);
    } else {
        // Set in pieces from the first, never laid out whole; as setPlainText, with nothing to undo.
        m_edit->setPlainText(QString());
        document->setUndoRedoEnabled(false);
        QTextCursor cursor(document);
        cursor.insertFragment(textViewPieces(text));
        m_edit->moveCursor(QTextCursor::Start);
        markUnaligned(0);
        alignPieces(0, 0);
        document->setUndoRedoEnabled(true);
    }
    m_changedFrom = -1;
    m_changedTo = -1;
    m_breaks = -1;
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

void TextView::setBottomInset(double inset)
{
    static_cast<TextViewEditor *>(m_edit)->setBottomInset(qCeil(inset));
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
    // A new paragraph, whatever block it starts from: a block's format would say it continues
    // the paragraph before it.
    QTextCursor cursor = m_edit->textCursor();
    cursor.insertBlock(QTextBlockFormat(), cursor.charFormat());
    if (isFirstResponder())
        m_edit->ensureCursorVisible();
}

void TextView::changed()
{
    const int from = m_changedFrom;
    const int to = m_changedTo;
    m_changedFrom = -1;
    m_changedTo = -1;
    if (m_reverting || from < 0)
        return;
    QTextDocument *document = m_edit->document();
    // The span the edit took, kept through the moves below.
    QTextCursor spanFrom(document);
    spanFrom.setPosition(qMin(from, document->characterCount() - 1));
    QTextCursor spanTo(document);
    spanTo.setPosition(qMin(to, document->characterCount() - 1));
    // What the edit changed alone is looked at: a key costs what its block costs, whatever
    // the rest of the text holds. A slot's character typed or pasted stands as U+FFFD, as in
    // every text shown, and a block grown too long is cut.
    m_reverting = true;
    textViewReplaceSlots(document, from, to);
    keepBlocksShort(from, to);
    alignPieces(from, m_changedTo < 0 ? to : qMax(to, m_changedTo));
    m_reverting = false;
    m_changedFrom = -1;
    m_changedTo = -1;
    if (shouldChangeText) {
        // The delegate is asked about the edit as the text shows it.
        const std::optional<Replacement> change = textChange(spanFrom.position(), spanTo.position());
        if (!change)
            return;
        if (!shouldChangeText(this, change->position, change->length, change->text)) {
            putBack(*change);
            return;
        }
        m_lastText.replace(change->position, change->length, change->text);
    }
    if (didChange)
        didChange(this);
}

std::optional<TextInput::Replacement> TextView::textChange(int from, int to) const
{
    // The places of the span in the text and the text's length: a block that continues its
    // paragraph has a separator the text has not.
    QTextDocument *document = m_edit->document();
    const qsizetype length = document->characterCount() - 1 - breakCount();
    const qsizetype start = from - breaksBefore(from);
    const qsizetype end = to - breaksBefore(to);
    // The same span of the text before the edit: what lies after it is as long as it was.
    const qsizetype endBefore = end - (length - m_lastText.size());
    Replacement change;
    if (start <= end && start <= endBefore && endBefore <= m_lastText.size()) {
        const QString now = plainText(document, from, to);
        change = replacement(m_lastText.mid(start, endBefore - start), now);
        change.position += int(start);
    } else {
        // Not what was kept: the texts are weighed whole.
        change = replacement(m_lastText, text());
    }
    if (change.length == 0 && change.text.isEmpty())
        return std::nullopt;
    if (erasing() && erasing()->length == change.length && change.text.isEmpty()) {
        // An emoji taken whole by ⌫ or Delete is the one the caret stood by, whichever of two
        // alike the texts' difference names.
        Replacement erased = *erasing();
        erased.position -= breaksBefore(erased.position);
        if (erased.position + erased.length <= m_lastText.size()
            && QStringView(m_lastText).mid(erased.position, erased.length)
                   == QStringView(m_lastText).mid(change.position, change.length))
            return erased;
    }
    return change;
}

void TextView::putBack(const Replacement &change)
{
    // The refused edit is undone in place, with the edit that brought it: the editor's history
    // holds neither, and a key refused in a long text costs what its block costs.
    QTextDocument *document = m_edit->document();
    m_reverting = true;
    const int from = documentPosition(change.position);
    QTextCursor cursor(document);
    cursor.joinPreviousEditBlock();
    cursor.setPosition(from);
    cursor.setPosition(documentPosition(change.position + int(change.text.size())), QTextCursor::KeepAnchor);
    cursor.insertText(m_lastText.mid(change.position, change.length));
    cursor.endEditBlock();
    const int to = cursor.position();
    keepBlocksShort(from, to);
    alignPieces(from, to);
    cursor.setPosition(documentPosition(change.position));
    m_edit->setTextCursor(cursor);
    m_reverting = false;
    m_changedFrom = -1;
    m_changedTo = -1;
}

int TextView::documentPosition(int position) const
{
    // Each block before the place that continues a paragraph has a separator the text has not;
    // the blocks are walked from the nearer end.
    QTextDocument *document = m_edit->document();
    TextViewBreakReader reader;
    const int breaks = breakCount();
    if (position < (document->characterCount() - 1 - breaks) / 2) {
        int at = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const int length = block.length() - 1;
            if (position <= at + length)
                return block.position() + position - at;
            at += length;
            if (!reader.continues(block.next()))
                ++at;
        }
        return document->characterCount() - 1;
    }
    // Breaks at or before the block.
    int before = breaks;
    for (QTextBlock block = document->lastBlock(); block.isValid(); block = block.previous()) {
        const int start = block.position() - before;
        // A place at a break is the end of the block before it, as from the start.
        if (position > start || !block.previous().isValid())
            return qMin(block.position() + position - start, document->characterCount() - 1);
        if (reader.continues(block))
            --before;
    }
    return 0;
}

int TextView::breakCount() const
{
    QTextDocument *document = m_edit->document();
    if (m_breaks < 0 || m_breaksBlocks != document->blockCount()) {
        TextViewBreakReader reader;
        m_breaks = 0;
        for (QTextBlock block = document->begin().next(); block.isValid(); block = block.next())
            m_breaks += reader.continues(block) ? 1 : 0;
        m_breaksBlocks = document->blockCount();
    }
    return m_breaks;
}

int TextView::breaksBefore(int position) const
{
    QTextDocument *document = m_edit->document();
    TextViewBreakReader reader;
    int breaks = 0;
    if (document->findBlock(position).blockNumber() < document->blockCount() / 2) {
        for (QTextBlock block = document->begin().next(); block.isValid() && block.position() <= position;
             block = block.next())
            breaks += reader.continues(block) ? 1 : 0;
        return breaks;
    }
    for (QTextBlock block = document->lastBlock(); block.isValid() && block.position() > position; block = block.previous())
        breaks += reader.continues(block) ? 1 : 0;
    return breakCount() - breaks;
}

void TextView::keepBlocksShort(int from, int to)
{
    QTextDocument *document = m_edit->document();
    QTextCursor cursor(document);
    bool editing = false;
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to; block = block.next()) {
        const QString text = block.text();
        const QList<int> starts = text.size() > kTextViewLongestBlock ? textViewPieceStarts(text) : QList<int>();
        if (starts.isEmpty())
            continue;
        if (!editing)
            cursor.joinPreviousEditBlock();
        editing = true;
        // The block's text is put back in pieces as one change, which the highlighter and the
        // layout take once; the caret and the selection stay by the same characters.
        QTextCursor caret = m_edit->textCursor();
        const int base = block.position();
        const auto moved = [&](int position) {
            if (position < base)
                return position;
            if (position > base + int(text.size()))
                return position + int(starts.size());
            return position + int(std::upper_bound(starts.cbegin(), starts.cend(), position - base) - starts.cbegin());
        };
        const int anchor = moved(caret.anchor());
        const int position = moved(caret.position());
        cursor.setPosition(base);
        cursor.setPosition(base + int(text.size()), QTextCursor::KeepAnchor);
        cursor.insertFragment(textViewPieces(text));
        to += int(starts.size());
        caret.setPosition(anchor);
        caret.setPosition(position, QTextCursor::KeepAnchor);
        m_edit->setTextCursor(caret);
        block = cursor.block();
    }
    if (editing)
        cursor.endEditBlock();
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
    if (m_edit->wordWrapMode() != mode) {
        m_edit->setWordWrapMode(mode);
        markUnaligned(0);
    }
}

void TextView::markUnaligned(int from)
{
    if (!m_unaligned.isNull() && m_unaligned.position() <= from)
        return;
    m_unaligned = QTextCursor(m_edit->document());
    m_unaligned.setPosition(from);
}

void TextView::alignPending()
{
    QTextDocument *document = m_edit->document();
    // Not while an edit of the view's own is under way (a scroll it caused): its blocks are in
    // hand; what is left is aligned at the next edit or scroll.
    if (m_aligning || m_reverting || m_unaligned.isNull())
        return;
    // Nothing the person did: the moves join the last edit, so an undo takes them back with it;
    // with nothing to undo they are no step of their own.
    const bool unrecorded = !document->isUndoAvailable();
    if (unrecorded && document->isRedoAvailable())
        return;
    m_reverting = true;
    if (unrecorded)
        document->setUndoRedoEnabled(false);
    const int from = m_unaligned.position();
    alignPieces(from, from);
    if (unrecorded)
        document->setUndoRedoEnabled(true);
    m_reverting = false;
    m_changedFrom = -1;
    m_changedTo = -1;
}

void TextView::alignPieces(int from, int to)
{
    auto *editor = static_cast<TextViewEditor *>(m_edit);
    QTextDocument *document = m_edit->document();
    if (m_aligning)
        return;
    if (editor->lineWidth() <= 0 || document->blockCount() < 2) {
        // Laid out at no width yet: aligned when the editor has one.
        if (document->blockCount() > 1)
            markUnaligned(from);
        return;
    }
    m_aligning = true;
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    const QTextBlockFormat continuation = textViewContinuation();
    const int pending = m_unaligned.isNull() ? -1 : m_unaligned.position();
    // The end of what changed, kept through the moves below.
    QTextCursor changedEnd(document);
    changedEnd.setPosition(qBound(0, to, document->characterCount() - 1));
    QTextBlock block = document->findBlock(pending >= 0 ? qMin(from, pending) : from);
    // An edit at a block's start may let its first word up onto the line before.
    if (textViewContinues(block) && block.previous().isValid())
        block = block.previous();
    // Far above the part in view (the end of a long paste shown), the breaks are moved from the
    // first block in view on, as if its line started there: the blocks above are aligned as
    // they come into view, never all laid out for a key.
    const QTextBlock firstShown = editor->firstShownBlock();
    const bool skipped = firstShown.isValid() && firstShown.blockNumber() - block.blockNumber() > kTextViewAlignReach;
    if (skipped)
        block = firstShown;
    QTextCursor cursor(document);
    bool done = false;
    for (QTextBlock next = block.next(); next.isValid(); next = block.next()) {
        // Past what changed and short of what was left unaligned, a break that stands right
        // has the same text after it as before.
        const bool settled = next.position() > changedEnd.position()
                             && (m_unaligned.isNull() || next.position() < m_unaligned.position());
        if (editor->isBelowView(block)) {
            // All before it stands right, unless the walk skipped what lay far above.
            if (!skipped) {
                m_unaligned = QTextCursor(document);
                m_unaligned.setPosition(block.position());
            } else {
                markUnaligned(block.position());
            }
            m_aligning = false;
            return;
        }
        if (!textViewContinues(next)) {
            if (settled) {
                done = true;
                break;
            }
            block = next;
            continue;
        }
        if (block.length() == 1 || next.length() == 1) {
            // An empty piece (what an edit left of one) would be an empty line the text has not.
            cursor.joinPreviousEditBlock();
            cursor.setPosition(next.position() - 1);
            cursor.deleteChar();
            cursor.endEditBlock();
            block = cursor.block();
            continue;
        }
        layout->blockBoundingRect(block);
        layout->blockBoundingRect(next);
        const QTextLine last = block.layout()->lineAt(block.layout()->lineCount() - 1);
        const int lastLength = block.length() - 1 - last.textStart();
        const int joined = textViewJoinedLineLength(block, next);
        // A line of one character longer than a block (a letter under thousands of marks, one
        // long cluster) keeps its break.
        if (joined <= lastLength || joined > kTextViewLongestBlock) {
            if (settled) {
                done = true;
                break;
            }
            block = next;
            continue;
        }
        // The break moves to where that line ends; the block after it starts there.
        const int taken = joined - lastLength;
        const bool whole = taken >= next.length() - 1;
        const int breakAt = next.position() - 1;
        cursor.joinPreviousEditBlock();
        cursor.setPosition(breakAt);
        cursor.deleteChar();
        if (!whole) {
            cursor.setPosition(breakAt + taken);
            cursor.insertBlock(continuation, cursor.charFormat());
        }
        cursor.endEditBlock();
        block = document->findBlock(breakAt);
        if (block.length() - 1 > kTextViewLongestBlock) {
            // Grown too long: cut again where one of its lines starts.
            layout->blockBoundingRect(block);
            const QTextLayout *lines = block.layout();
            int cut = 0;
            for (int i = 1; i < lines->lineCount(); ++i) {
                const int start = lines->lineAt(i).textStart();
                if (cut == 0 || qAbs(start - kTextViewPiece) < qAbs(cut - kTextViewPiece))
                    cut = start;
            }
            if (cut > 0) {
                cursor.joinPreviousEditBlock();
                cursor.setPosition(block.position() + cut);
                cursor.insertBlock(continuation, cursor.charFormat());
                cursor.endEditBlock();
                block = cursor.block();
            }
        }
        // The block after the break changed where it starts: its own break is looked at too.
        const QTextBlock changed = whole ? block : block.next();
        if (changed.position() + changed.length() - 1 > changedEnd.position())
            changedEnd.setPosition(changed.position() + changed.length() - 1);
    }
    // Past the last block every break stands right; short of it, or past what the walk skipped,
    // what was left stays so.
    if (!done && !skipped)
        m_unaligned = QTextCursor();
    m_aligning = false;
}

void TextView::stepOverPieceBreak(QKeyEvent *key)
{
    // Between two pieces of a paragraph ⌫ and Delete take the character beyond the break, and an
    // arrow steps to the character beyond it: the break is no place of the text, and the caret
    // stands at one place on either side of it.
    using K = QKeySequence::StandardKey;
    const bool selecting = key->matches(K::SelectPreviousChar) || key->matches(K::SelectNextChar)
                           || key->matches(K::SelectPreviousWord) || key->matches(K::SelectNextWord);
    const bool backward = key->key() == Qt::Key_Backspace || key->matches(K::MoveToPreviousChar)
                          || key->matches(K::MoveToPreviousWord) || key->matches(K::SelectPreviousChar)
                          || key->matches(K::SelectPreviousWord);
    const bool forward = key->matches(K::Delete) || key->matches(K::MoveToNextChar) || key->matches(K::MoveToNextWord)
                         || key->matches(K::SelectNextChar) || key->matches(K::SelectNextWord);
    QTextCursor cursor = m_edit->textCursor();
    if ((!backward && !forward) || (cursor.hasSelection() && !selecting))
        return;
    const QTextCursor::MoveMode mode = selecting ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    if (backward && cursor.atBlockStart() && textViewContinues(cursor.block()))
        cursor.movePosition(QTextCursor::PreviousCharacter, mode);
    else if (forward && cursor.atBlockEnd() && textViewContinues(cursor.block().next()))
        cursor.movePosition(QTextCursor::NextCharacter, mode);
    else
        return;
    m_edit->setTextCursor(cursor);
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
        if (event->type() == QEvent::KeyPress && isFirstResponder())
            stepOverPieceBreak(static_cast<QKeyEvent *>(event));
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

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

#include <utility>

namespace platform {

namespace {

// The clear button takes a finger-sized strip at the field's right end; the cross is drawn
// small in it, as a phone draws it.
constexpr qreal kClearButtonWidth = 28;
constexpr qreal kClearCircleDiameter = 16;
constexpr qreal kTextFieldInset = 7;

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
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);
    setAttribute(Qt::WA_InputMethodEnabled);
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &now) { edited(now); });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { returnKeyPressed(); });
    // Whatever changes the text (typing, the app, the clear button) may show or hide the button.
    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        updateClearButton();
        formatEmoji();
    });
    connect(m_edit, &QLineEdit::cursorPositionChanged, this, [this](int from, int to) { keepCaretOnClusters(from, to); });
    m_clear->addTarget(Event::TouchUpInside, [this](Control *) { clearTapped(); });
    m_clear->setVisible(false);
    addSubview(m_clear);
    layoutSubviews();
}

QString TextField::text() const
{
    return m_edit->text();
}

void TextField::setText(const QString &text)
{
    m_preedit.clear();
    m_preeditAttributes.clear();
    // The editor would cut a longer text at its length limit wherever that falls, inside an
    // emoji or between the halves of a character.
    const QString kept = text.size() > m_edit->maxLength()
                             ? text.left(TextClusters::boundaryAtOrBefore(text, m_edit->maxLength()))
                             : text;
    if (m_secure || m_edit->isReadOnly() || EmojiText::clusters(kept).isEmpty()) {
        m_edit->setText(kept);
    } else {
        // Set as a commit that brings the emoji formats along, so that the line is not laid out
        // once with its emoji in the colour font first (a PNG decode for each).
        m_reverting = true;
        m_edit->setText(QString());
        QInputMethodEvent commit;
        commit.setCommitString(kept);
        takeInput(commit);
        m_reverting = false;
    }
    m_lastText = m_edit->text();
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
        // Its paste is the action that calls the editor's paste (its actions have no names).
        for (QAction *action : menu->actions()) {
            if (QObject::disconnect(action, SIGNAL(triggered()), m_edit, SLOT(paste()))
                || QObject::disconnect(action, &QAction::triggered, m_edit, &QLineEdit::paste))
                connect(action, &QAction::triggered, this, [this] { enterWhole(QGuiApplication::clipboard()->text()); });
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
    if (!m_edit->text().isEmpty()) {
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
    m_edit->setGeometry(QRect(int(left), 0, qMax(0, width() - int(left) - int(right)), height()));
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
        const Replacement change = editReplacement(before, now);
        if (!shouldChangeCharacters(this, change.position, change.length, change.text)) {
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
        if (followEditorEvent(event))
            return true;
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

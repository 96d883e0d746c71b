/*
 * Builds a dimmed backdrop holding a clipped box (title bar above content) and a round close
 * button, and places them all by arithmetic from the panel's bounds and two margins. The
 * constructor and both margin setters run the layout directly, so frames are current when they
 * return. Showing and hiding fade the whole panel, and a tap on the close button takes the
 * animated hide path. The close handler runs only once the panel is hidden.
 */
#include "platform/ui/TitledModalPanel.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalPanelTitleBar.h"
#include "platform/ui/PanelCloseButton.h"
#include "platform/ui/UiTrace.h"

#include <QPointer>

namespace platform {

namespace {
constexpr qreal kTitledCloseSize = 30;
}

TitledModalPanel::TitledModalPanel(const QRectF &frame, const QString &title, QWidget *parent)
    : View(frame, parent), m_box(new View()), m_titleBar(new ModalPanelTitleBar()), m_header(new Label()),
      m_content(new View()), m_close(new PanelCloseButton(kTitledCloseSize))
{
    // Alpha 102 of 255 is 40% black.
    setBackgroundColor(QColor(0, 0, 0, 102));
    m_box->setBackgroundColor(Qt::white);
    m_box->setCornerRadius(4);
    m_box->setClipsToBounds(true);
    m_box->setBorderWidth(1);
    m_box->setBorderColor(Color::white(0.2));
    addSubview(m_box);
    m_box->addSubview(m_titleBar);
    m_header->setText(title);
    m_header->setFont(Font::system(15));
    m_header->setTextColor(Qt::white);
    m_header->setTextAlignment(Qt::AlignHCenter);
    m_titleBar->addSubview(m_header);
    m_box->addSubview(m_content);

    m_close->setObjectName(QStringLiteral("titledModalPanelClose"));
    m_close->addTarget(Control::Event::TouchUpInside, [this](Control *) { hide(true); });
    // The button goes on the panel, not in the box, because it juts out past the box's corner and
    // the box clips its children.
    addSubview(m_close);
    layoutSubviews();
}

void TitledModalPanel::setOuterMargin(qreal margin)
{
    m_outerMargin = margin;
    layoutSubviews();
}

void TitledModalPanel::setInnerMargin(qreal margin)
{
    m_innerMargin = margin;
    layoutSubviews();
}

void TitledModalPanel::layoutSubviews()
{
    if (!m_close)
        return;
    const QRectF box = bounds().adjusted(m_outerMargin, m_outerMargin, -m_outerMargin, -m_outerMargin);
    m_box->setFrame(box);
    m_titleBar->setFrame(QRectF(0, 0, box.width(), kTitleBarHeight));
    m_header->setFrame(QRectF(kTitledCloseSize, 0, box.width() - 2 * kTitledCloseSize, kTitleBarHeight));
    m_content->setFrame(QRectF(m_innerMargin, kTitleBarHeight + m_innerMargin, box.width() - 2 * m_innerMargin,
                               box.height() - kTitleBarHeight - 2 * m_innerMargin));
    // The centre lies 2 points inside the box's corner: with a margin of 20 the origin is 20 - 15
    // + 2 = 7, so the button spans 7 to 37.
    m_close->setFrame(QRectF(box.left() - kTitledCloseSize / 2 + 2, box.top() - kTitledCloseSize / 2 + 2, kTitledCloseSize, kTitledCloseSize));
}

void TitledModalPanel::show(bool animated)
{
    setHidden(false);
    UiTrace::shared().record(QStringLiteral("modalpanel"), m_header->text());
    if (!animated)
        return;
    setAlpha(0);
    m_box->setScale(0.8);
    Animation::animate(0.25, [this] {
        setAlpha(1);
        m_box->setScale(1.0);
    });
}

void TitledModalPanel::hide(bool animated)
{
    if (hidden())
        return;
    auto finish = [this] {
        setHidden(true);
        // Undoes the fade, since show(false) leaves alpha alone and would otherwise reveal a
        // transparent panel.
        setAlpha(1);
        if (m_closeHandler)
            m_closeHandler();
    };
    if (!animated) {
        finish();
        return;
    }
    // If the panel is destroyed during the fade, this turns null and the close handler is not run.
    QPointer<TitledModalPanel> self(this);
    Animation::animate(0.2, [this] { setAlpha(0); }, [self, finish](bool) {
        if (self)
            finish();
    });
}

} // namespace platform

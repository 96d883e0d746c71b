/*
 * Builds a table row from four transparent subviews and passes switch changes on. The handler
 * looks up the delegate at the moment of the change, so one set or replaced after construction is
 * heard.
 */
#include "app/MenuCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"

#include <QPointer>

MenuCell::MenuCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
    , m_backImage(new platform::ImageView(QRectF(0, 0, 190, 44)))
    , m_menuImage(new platform::ImageView(QRectF(20, 10, 22, 22)))
    , m_titleLabel(new platform::Label(QRectF()))
    , m_mySwitch(new platform::Switch)
{
    m_mySwitch->setFrame(QRectF());
    // The backdrop is added first, so the icon, label and switch lie on top of it.
    for (platform::View *view : {static_cast<platform::View *>(m_backImage), static_cast<platform::View *>(m_menuImage),
                                 static_cast<platform::View *>(m_titleLabel), static_cast<platform::View *>(m_mySwitch)}) {
        view->setBackgroundColor(Qt::transparent);
        addSubview(view);
    }
    m_titleLabel->setTextColor(Qt::white);
    // Guarded, so that a change arriving after the cell is gone does nothing.
    const QPointer<MenuCell> cell(this);
    m_mySwitch->addTarget(platform::Control::Event::ValueChanged, [cell](platform::Control *) {
        if (cell && cell->m_delegate)
            cell->m_delegate->menuCellDataWithinfo(cell);
    });
}

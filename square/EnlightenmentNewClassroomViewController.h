#pragma once

// The early-education home ("启蒙教育"): nine categories in a fixed three-by-three grid; a
// category opens its resources by age group on videos. The bar buttons open the resource
// search and recently played. The screen makes no request of its own.
//
//   navigation->pushViewController(new EnlightenmentNewClassroomViewController, true);

#include "core/UniversalViewController.h"

#include <QStringList>

namespace platform {
class Control;
}

class EnlightenmentNewClassroomViewController : public UniversalViewController {
    Q_OBJECT
public:
    static constexpr int kCategoryButtonTag = 100; // + the category's index

    explicit EnlightenmentNewClassroomViewController(QObject *parent = nullptr);

    const QStringList &titleButtonArray() const { return m_titleButtonArray; }
    const QStringList &imgsButtonArray() const { return m_imgsButtonArray; }
    const QStringList &nextArr() const { return m_nextArr; }

    void searchButtonAction();
    void timeButtonAction();
    // A category button: its resources by age group, videos first.
    void nextButtonAction(platform::Control *sender);
    void popViewController();

protected:
    void viewDidLoad() override;

private:
    QStringList m_titleButtonArray;
    QStringList m_imgsButtonArray;
    QStringList m_nextArr;
};

/*
 * Each lifecycle override appends one entry to the log, so controllers given the same log show
 * their calls interleaved in the order they happened. The log is a borrowed pointer, used
 * unchecked, and must outlive the controller.
 */
#include "RecordingController.h"

RecordingController::RecordingController(const QString &name, QStringList *log, QObject *parent)
    : ViewController(parent)
    , m_name(name)
    , m_log(log)
{
    setTitle(name);
}

void RecordingController::viewDidLoad()
{
    m_log->append(m_name + QStringLiteral(".load"));
}

void RecordingController::viewWillAppear(bool)
{
    m_log->append(m_name + QStringLiteral(".willAppear"));
}

void RecordingController::viewDidAppear(bool)
{
    m_log->append(m_name + QStringLiteral(".didAppear"));
}

void RecordingController::viewWillDisappear(bool)
{
    m_log->append(m_name + QStringLiteral(".willDisappear"));
}

void RecordingController::viewDidDisappear(bool)
{
    m_log->append(m_name + QStringLiteral(".didDisappear"));
}

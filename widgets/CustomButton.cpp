/*
 * Forwards construction to Button; the stored row path starts out default-constructed.
 */
#include "widgets/CustomButton.h"

CustomButton::CustomButton(Type type, QWidget *parent)
    : Button(type, parent)
{
}

CustomButton::CustomButton(const QRectF &frame, Type type, QWidget *parent)
    : Button(frame, type, parent)
{
}

/*
 * Builds the property tables through which the model base handles the test records. Each
 * staticModelClass() keeps its table in a function-local static, made on the first call and
 * returned by reference afterwards. A mapped() entry ties a property name and a data key to a
 * member; a plain() entry has no key. Every table points to its parent's, and asking for that
 * inside the initialiser means the parent's table is built first.
 */
#include "TestRecords.h"

const HXJModelClass &KitToy::staticModelClass()
{
    static const HXJModelClass cls(hxjClassName, &HXJModel::staticModelClass(), {
        mapped("name", "name", &KitToy::name),
        mapped("count", "count", &KitToy::count),
    });
    return cls;
}

const HXJModelClass &KitChild::staticModelClass()
{
    // An explicit type goes with the editable members, which are optional in the class, and with
    // nickname, whose plain QString type alone cannot say that it is mutable. nickname is also the
    // one entry here whose key, nick, differs from its name.
    static const HXJModelClass cls(hxjClassName, &HXJModel::staticModelClass(), {
        mapped("PKID", "PKID", &KitChild::PKID),
        mapped("active", "active", &KitChild::active),
        mapped("small", "small", &KitChild::small),
        mapped("medium", "medium", &KitChild::medium),
        mapped("big", "big", &KitChild::big),
        mapped("ratio", "ratio", &KitChild::ratio),
        mapped("score", "score", &KitChild::score),
        mapped("nickname", "nick", &KitChild::nickname, HXJModelPropertyTypeMutableString),
        mapped("tags", "tags", &KitChild::tags),
        mapped("editableTags", "editableTags", &KitChild::editableTags, HXJModelPropertyTypeMutableArray),
        mapped("extra", "extra", &KitChild::extra),
        mapped("editableExtra", "editableExtra", &KitChild::editableExtra, HXJModelPropertyTypeMutableDictionary),
        mapped("toys", "toys", &KitChild::toys),
        mapped("editableToys", "editableToys", &KitChild::editableToys, HXJModelPropertyTypeMutableModelArray),
        mapped("favourite", "favourite", &KitChild::favourite),
        plain("note", &KitChild::note),
    });
    return cls;
}

const HXJModelClass &KitBase::staticModelClass()
{
    static const HXJModelClass cls(hxjClassName, &HXJModel::staticModelClass(), {
        mapped("baseTitle", "title", &KitBase::baseTitle),
    });
    return cls;
}

const HXJModelClass &KitDerived::staticModelClass()
{
    // The key title is mapped here and in KitBase, to two different members, and same fills both
    // first and second. The parent has to be KitBase's table, or its title mapping would not be in
    // the chain.
    static const HXJModelClass cls(hxjClassName, &KitBase::staticModelClass(), {
        mapped("derivedTitle", "title", &KitDerived::derivedTitle),
        mapped("first", "same", &KitDerived::first),
        mapped("second", "same", &KitDerived::second),
    });
    return cls;
}

const HXJModelClass &KitAliased::staticModelClass()
{
    static const HXJModelClass cls(hxjClassName, &HXJModel::staticModelClass(), {
        mapped("name", "name", &KitAliased::name),
        mapped("title", "title", &KitAliased::name),
        mapped("children", "children", &KitAliased::children),
    });
    return cls;
}

const HXJModelClass &KitEmpty::staticModelClass()
{
    static const HXJModelClass cls(hxjClassName, &HXJModel::staticModelClass(), {
        plain("untouched", &KitEmpty::untouched),
    });
    return cls;
}

const HXJModelClass &KitDated::staticModelClass()
{
    static const HXJModelClass cls(hxjClassName, &HXJModel::staticModelClass(), {
        mapped("when", "when", &KitDated::when),
    });
    return cls;
}

const HXJModelClass &KitForeignList::staticModelClass()
{
    // The list elements do not derive from HXJModel, so they have no property table of their own.
    static const HXJModelClass cls(hxjClassName, &HXJModel::staticModelClass(), {
        mapped("things", "things", &KitForeignList::things),
    });
    return cls;
}

const HXJModelClass &KitMisdeclared::staticModelClass()
{
    // The entry declares a string type for a qint32 member, so the declared type and the real one
    // disagree.
    static const HXJModelClass cls(hxjClassName, &HXJModel::staticModelClass(), {
        mapped("count", "count", &KitMisdeclared::count, HXJModelPropertyTypeString),
    });
    return cls;
}

const HXJModelClass &KitDump::staticModelClass()
{
    static const HXJModelClass cls(hxjClassName, &HXJModel::staticModelClass(), {
        mapped("title", "Title", &KitDump::title),
        mapped("best", "Best", &KitDump::best),
        mapped("toys", "Toys", &KitDump::toys),
        plain("note", &KitDump::note),
    });
    return cls;
}

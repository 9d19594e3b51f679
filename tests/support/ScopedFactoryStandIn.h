#pragma once
// One kind made by a factory of the test's own while this lives: installed as the current
// ObjectFactoryStandIns, it answers for its kind and hands every other kind to the stand-ins that
// were current before it, so scopes nest. Nothing to restore: the scope ends with it.
//
//     ScopedFactoryStandIn bombs(kind, [&](ObjectHost&, int32_t col, int32_t row) { ... });

#include "objects/ObjectTypeRegistry.h"

#include <utility>

class ScopedFactoryStandIn final : public ObjectFactoryStandIns
{
public:
    ScopedFactoryStandIn(ObjectType kind, ObjectFactory factory)
        : kind(kind)
        , factory(std::move(factory))
        , below(Current<ObjectFactoryStandIns>::installedOrNull())
    {
    }
    ScopedFactoryStandIn(const ScopedFactoryStandIn&) = delete;
    ScopedFactoryStandIn& operator=(const ScopedFactoryStandIn&) = delete;

    const ObjectFactory* standInFor(ObjectType asked) const override
    {
        if (asked == kind)
            return &factory;
        return below ? below->standInFor(asked) : nullptr;
    }

private:
    ObjectType kind;
    ObjectFactory factory;
    const ObjectFactoryStandIns* below;
    const Current<ObjectFactoryStandIns>::Scope installed {*this};
};

// The five plain decorations: one class, the kind saying which side the supporting tile is on.
#include "objects/DecoObject.h"
#include "objects/ObjectTypeRegistry.h"

namespace {

const ObjectKindRegistration kTop("deco_top", objectFactory<DecoObject>(DecoObject::AttachBelow));
const ObjectKindRegistration kBottom("deco_bottom", objectFactory<DecoObject>(DecoObject::AttachAbove));
const ObjectKindRegistration kLeft("deco_left", objectFactory<DecoObject>(DecoObject::AttachRight));
const ObjectKindRegistration kRight("deco_right", objectFactory<DecoObject>(DecoObject::AttachLeft));
const ObjectKindRegistration kOver("deco_over", objectFactory<DecoObject>(DecoObject::AttachNone));

} // namespace

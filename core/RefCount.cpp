// Out-of-line delete of reference-counted objects.
#include "core/RefCount.h"

void DestroyRefCounted(CRefCountBase* object) { delete object; }

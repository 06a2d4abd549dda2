// The toolkit's widget handle, declared as Xt declares it, for the headers
// whose only X type it is: they name widgets without the X headers.
#pragma once

typedef struct _WidgetRec* Widget;

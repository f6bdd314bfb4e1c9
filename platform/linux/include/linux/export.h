#pragma once
// Symbols are resolved by the host linker; the export markers stay for the reader.
#define EXPORT_SYMBOL(sym)
#define EXPORT_SYMBOL_GPL(sym)
#define EXPORT_SYMBOL_NS(sym, ns)
#define THIS_MODULE ((struct module *)0)

// The forwarders of ui/atk_library_posix.h: one table of the functions the
// bridge calls, filled from the loaded libraries, and a function of the same
// name and type for each, hidden inside this program.
#include <atk-bridge.h>
#include <atk/atk.h>
// The function under GLib's macro of the same name (which casts its result).
#undef g_object_ref

#include <dlfcn.h>

#include <cstdarg>
#include <mutex>

#include "ui/atk_library_posix.h"

// X(function, parameters, arguments): every function of ATK, atk-bridge and
// GObject that the bridge calls, but the two that take variable arguments
// (g_object_new, g_signal_emit_by_name: below, through their va_list forms).
#define ZEMBLO_ATK_FUNCTIONS(X)                                                           \
  X(atk_bridge_adaptor_init, (gint * argc, gchar * *argv[]), (argc, argv))                \
  X(atk_bridge_adaptor_cleanup, (void), ())                                               \
  X(atk_object_get_type, (void), ())                                                      \
  X(atk_action_get_type, (void), ())                                                      \
  X(atk_component_get_type, (void), ())                                                   \
  X(atk_text_get_type, (void), ())                                                        \
  X(atk_value_get_type, (void), ())                                                       \
  X(atk_window_get_type, (void), ())                                                      \
  X(atk_document_get_type, (void), ())                                                    \
  X(atk_hypertext_get_type, (void), ())                                                   \
  X(atk_selection_get_type, (void), ())                                                   \
  X(atk_table_get_type, (void), ())                                                       \
  X(atk_util_get_type, (void), ())                                                        \
  X(atk_object_set_parent, (AtkObject * o, AtkObject * parent), (o, parent))              \
  X(atk_object_notify_state_change, (AtkObject * o, AtkState state, gboolean value),      \
    (o, state, value))                                                                    \
  X(atk_range_new, (gdouble lower, gdouble upper, const gchar* description),              \
    (lower, upper, description))                                                          \
  X(atk_state_set_new, (void), ())                                                        \
  X(atk_state_set_add_state, (AtkStateSet * set, AtkStateType type), (set, type))         \
  X(g_object_ref, (gpointer o), (o))                                                      \
  X(g_object_unref, (gpointer o), (o))                                                    \
  X(g_object_notify, (GObject * o, const gchar* property), (o, property))                 \
  X(g_value_init, (GValue * v, GType type), (v, type))                                    \
  X(g_value_set_double, (GValue * v, gdouble d), (v, d))                                  \
  X(g_type_register_static_simple,                                                        \
    (GType parent, const gchar* name, guint class_size, GClassInitFunc class_init,        \
     guint instance_size, GInstanceInitFunc instance_init, GTypeFlags flags),             \
    (parent, name, class_size, class_init, instance_size, instance_init, flags))          \
  X(g_type_add_interface_static, (GType type, GType iface, const GInterfaceInfo* info),   \
    (type, iface, info))                                                                  \
  X(g_type_check_instance_cast, (GTypeInstance * instance, GType type), (instance, type)) \
  X(g_type_check_class_cast, (GTypeClass * klass, GType type), (klass, type))             \
  X(g_type_class_ref, (GType type), (type))                                               \
  X(g_type_default_interface_ref, (GType type), (type))                                   \
  X(g_type_ensure, (GType type), (type))                                                  \
  X(g_type_from_name, (const gchar* name), (name))                                        \
  X(g_type_fundamental, (GType type), (type))                                             \
  X(g_signal_lookup, (const gchar* name, GType type), (name, type))                       \
  X(g_signal_add_emission_hook,                                                           \
    (guint signal, GQuark detail, GSignalEmissionHook hook, gpointer data,                \
     GDestroyNotify destroy),                                                             \
    (signal, detail, hook, data, destroy))                                                \
  X(g_signal_remove_emission_hook, (guint signal, gulong hook), (signal, hook))

namespace {

// A pointer for each listed function, typed from the header's own declaration, so a signature that
// changes in ATK changes here too. The three written out by hand are the va_list helpers behind
// the two variadic forwarders at the end.
struct Functions {
// The leading :: names the global function, since the member being declared has the same name. For
// g_object_unref this gives a member of type void (*)(gpointer), null at first. The decltype does
// not evaluate its operand, so it creates no link-time need for the library.
#define ZEMBLO_POINTER(name, params, args) decltype(&::name) name = nullptr;
  ZEMBLO_ATK_FUNCTIONS(ZEMBLO_POINTER)
#undef ZEMBLO_POINTER
  decltype(&::g_object_new_valist) g_object_new_valist = nullptr;
  decltype(&::g_signal_parse_name) g_signal_parse_name = nullptr;
  decltype(&::g_signal_emit_valist) g_signal_emit_valist = nullptr;
};
// Holds nulls until load() succeeds. The forwarders call through it without a test, so
// loadAtkLibrary() must have returned true before one of them runs; even ATK's type macros, such
// as ATK_TYPE_OBJECT, come through here.
Functions fn;

// F is deduced from the table's field, so the untyped address from dlsym gets exactly that
// function's type. A missing name stores null and gives false.
template <class F>
bool find(void* lib, F& f, const char* name) {
  f = reinterpret_cast<F>(dlsym(lib, name));
  return f != nullptr;
}

// Fills the table completely or leaves it untouched. The handle is not closed, because the
// pointers in fn point into the mapped libraries.
bool load() {
  // atk-bridge's own dependencies bring ATK, GObject and libatspi; dlsym on its
  // handle searches them too.
  void* lib = dlopen("libatk-bridge-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  // Null when the library is not installed or, because of RTLD_NOW, when a symbol it needs cannot
  // be bound. Without the bridge there is nothing to look up.
  if (!lib) return false;
  // A local table, so that one missing function does not leave fn half filled.
  Functions f;
  bool all = true;
// find() stands to the left of &&, so the lookup still runs after an earlier miss; a single miss
// keeps the result false to the end. #name turns the function's name into the string that dlsym
// wants.
#define ZEMBLO_FIND(name, params, args) all = find(lib, f.name, #name) && all;
  ZEMBLO_ATK_FUNCTIONS(ZEMBLO_FIND)
#undef ZEMBLO_FIND
  all = find(lib, f.g_object_new_valist, "g_object_new_valist") && all;
  all = find(lib, f.g_signal_parse_name, "g_signal_parse_name") && all;
  all = find(lib, f.g_signal_emit_valist, "g_signal_emit_valist") && all;
  // Published in one assignment after the last lookup, which is what lets the forwarders do
  // without null tests.
  if (all) fn = f;
  return all;
}

}  // namespace

// The first caller loads while others wait in call_once, then they read the same result. A failure
// is remembered as well: load() returns normally either way, so it is not tried again.
bool loadAtkLibrary() {
  static std::once_flag once;
  static bool loaded = false;
  std::call_once(once, [] { loaded = load(); });
  return loaded;
}

// Hidden: only this program's calls come here.
#define ZEMBLO_HIDDEN __attribute__((visibility("hidden")))

extern "C" {

// Both lists are pasted with their parentheses: g_object_unref becomes a function of (gpointer o)
// that returns fn.g_object_unref(o). Returning a void expression is legal in a void function, so
// one form serves for functions with and without a result.
#define ZEMBLO_FORWARD(name, params, args)                 \
  ZEMBLO_HIDDEN auto name params->decltype(fn.name args) { \
    return fn.name args;                                   \
  }

// The extern "C" linkage gives these definitions the plain names that ATK's headers declare, so
// calls written or expanded from macros in those headers link to them.
ZEMBLO_ATK_FUNCTIONS(ZEMBLO_FORWARD)

ZEMBLO_HIDDEN gpointer g_object_new(GType type, const gchar* firstProperty, ...) {
  // Variable arguments cannot be passed on as such, so they are wrapped in a va_list. A null
  // firstProperty means no properties follow, and ap is then not read.
  va_list ap;
  va_start(ap, firstProperty);
  GObject* o = fn.g_object_new_valist(type, firstProperty, ap);
  va_end(ap);
  return o;
}

// Does by hand what GLib's function does: finds the signal's id by name, then emits with a
// va_list. The arguments must have the types the signal was registered with, since they are read
// by those types.
ZEMBLO_HIDDEN void g_signal_emit_by_name(gpointer instance, const gchar* detailedSignal, ...) {
  guint signal = 0;
  GQuark detail = 0;
  // Splits "signal::detail" into an id and a quark, looking the signal up on the instance's own
  // type. TRUE creates the detail's quark if it is new. An unknown signal ends here with nothing
  // emitted.
  if (!fn.g_signal_parse_name(detailedSignal, G_TYPE_FROM_INSTANCE(instance), &signal, &detail,
                              TRUE))
    return;
  va_list ap;
  va_start(ap, detailedSignal);
  fn.g_signal_emit_valist(instance, signal, detail, ap);
  va_end(ap);
}

}  // extern "C"

/* The Lua module veltron (require "veltron"), for Lua 5.1, LuaJIT and Lua 5.4: the recogniser of
   libveltron as a userdata, its results as plain tables. It is built once against each Lua's
   headers and links libveltron.so.1 alone, so that a player's machine needs only the runtime
   package: the Lua functions come from the interpreter that loads it.

   Numbers of objects, templates and cases count from 0, as in the library and `veltron-cli check
   --json`; lists are Lua sequences from 1. A refusal (a file, a phrase) returns nil, the message
   and the status's name; wrong arguments and a closed recogniser raise an error. */
#include "veltron/veltron.h"

#include <lauxlib.h>
#include <lua.h>
#include <stdlib.h>
#include <string.h>

#define RECOGNISER "veltron.recogniser"

#if LUA_VERSION_NUM < 502
#define lua_rawlen lua_objlen
#endif

typedef struct recogniser_box {
    veltron_recogniser* recogniser;
} recogniser_box;

static const char* const case_codes[] = {"ИП", "РП", "ДП", "ВП", "ТП", "ПП"};
#define CASE_COUNT 6

static recogniser_box* box_of(lua_State* L) {
    return (recogniser_box*)luaL_checkudata(L, 1, RECOGNISER);
}

static const veltron_recogniser* open_recogniser(lua_State* L) {
    recogniser_box* box = box_of(L);
    if (box->recogniser == NULL) {
        luaL_error(L, "veltron: the recogniser is closed");
    }
    return box->recogniser;
}

/* nil, the message and the status's name: what a refusal returns. */
static int refusal(lua_State* L, veltron_status status, const char* message) {
    const char* name = veltron_status_name(status);
    lua_pushnil(L);
    lua_pushstring(L, message != NULL ? message : name);
    lua_pushstring(L, name);
    return 3;
}

static void set_text(lua_State* L, const char* key, const char* text) {
    if (text != NULL) {
        lua_pushstring(L, text);
        lua_setfield(L, -2, key);
    }
}

static void set_number(lua_State* L, const char* key, size_t value) {
    lua_pushinteger(L, (lua_Integer)value);
    lua_setfield(L, -2, key);
}

/* ---- opening ---- */

/* The paths of the templates field at index 5, a path or a sequence of them, in an array that the
   stack keeps; the strings stay in the field's table for the call. */
static const char** template_paths(lua_State* L, size_t* count) {
    const char** paths;
    size_t i;
    if (lua_type(L, 5) == LUA_TSTRING) {
        paths = (const char**)lua_newuserdata(L, sizeof *paths);
        paths[0] = lua_tostring(L, 5);
        *count = 1;
        return paths;
    }
    if (!lua_istable(L, 5)) {
        luaL_error(L, "veltron.open: templates must be a path or a list of paths");
    }
    *count = lua_rawlen(L, 5);
    paths = (const char**)lua_newuserdata(L, (*count > 0 ? *count : 1) * sizeof *paths);
    for (i = 0; i < *count; ++i) {
        lua_rawgeti(L, 5, (int)(i + 1));
        if (lua_type(L, -1) != LUA_TSTRING) {
            luaL_error(L, "veltron.open: templates[%d] is not a path", (int)(i + 1));
        }
        paths[i] = lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    return paths;
}

static int open_vocabulary(lua_State* L) {
    const char* dictionary;
    const char* folder;
    veltron_recogniser* recogniser = NULL;
    char* error = NULL;
    veltron_status status;
    unsigned flags;
    recogniser_box* box;
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_settop(L, 1);
    lua_getfield(L, 1, "dictionary"); /* 2 */
    dictionary = lua_isnil(L, 2) ? NULL : luaL_checkstring(L, 2);
    lua_getfield(L, 1, "folder"); /* 3 */
    folder = lua_isnil(L, 3) ? NULL : luaL_checkstring(L, 3);
    lua_getfield(L, 1, "prepare"); /* 4 */
    flags = lua_toboolean(L, 4) ? VELTRON_OPEN_PREPARE : 0u;
    lua_getfield(L, 1, "templates"); /* 5 */
    if (lua_isnil(L, 5) == (folder == NULL)) {
        return luaL_error(L, "veltron.open: give templates or a folder, one of them");
    }
    box = (recogniser_box*)lua_newuserdata(L, sizeof *box); /* 6 */
    box->recogniser = NULL;
    luaL_getmetatable(L, RECOGNISER);
    lua_setmetatable(L, -2);
    if (folder != NULL) {
        status = veltron_open_folder(folder, dictionary, &recogniser, &error);
        if (status == VELTRON_OK && flags != 0u) {
            status = veltron_prepare(recogniser);
        }
    } else {
        size_t count = 0;
        const char** paths = template_paths(L, &count);
        status = veltron_open_paths(paths, count, dictionary, flags, &recogniser, &error);
    }
    if (status != VELTRON_OK) {
        const int pushed = refusal(L, status, error);
        veltron_free_string(error);
        veltron_close(recogniser);
        return pushed;
    }
    veltron_free_string(error);
    box->recogniser = recogniser;
    lua_pushvalue(L, 6);
    return 1;
}

static int close_recogniser(lua_State* L) {
    recogniser_box* box = box_of(L);
    veltron_close(box->recogniser);
    box->recogniser = NULL;
    return 0;
}

/* ---- recognising ---- */

static void set_number_list(lua_State* L, const char* key, const veltron_result* result, size_t count,
                            size_t (*item)(const veltron_result*, size_t)) {
    size_t i;
    lua_createtable(L, (int)count, 0);
    for (i = 0; i < count; ++i) {
        lua_pushinteger(L, (lua_Integer)item(result, i));
        lua_rawseti(L, -2, (int)(i + 1));
    }
    lua_setfield(L, -2, key);
}

static void set_text_list(lua_State* L, const char* key, const veltron_result* result, size_t count,
                          const char* (*item)(const veltron_result*, size_t)) {
    size_t i;
    lua_createtable(L, (int)count, 0);
    for (i = 0; i < count; ++i) {
        lua_pushstring(L, item(result, i));
        lua_rawseti(L, -2, (int)(i + 1));
    }
    lua_setfield(L, -2, key);
}

/* The near forms offered for an unknown verb or word: {text = ..., commands = {names}} for a verb,
   {text = ..., objects = {numbers}} for an object's word. */
static void set_suggestions(lua_State* L, const veltron_recogniser* r, const veltron_result* result,
                            veltron_outcome outcome) {
    const size_t count = outcome == VELTRON_UNKNOWN_VERB || outcome == VELTRON_UNKNOWN_WORD
                             ? veltron_result_suggestion_count(result)
                             : 0;
    size_t i;
    size_t k;
    lua_createtable(L, (int)count, 0);
    for (i = 0; i < count; ++i) {
        lua_createtable(L, 0, 2);
        set_text(L, "text", veltron_result_suggestion_text(result, i));
        if (outcome == VELTRON_UNKNOWN_VERB) {
            const size_t commands = veltron_result_suggestion_command_count(result, i);
            lua_createtable(L, (int)commands, 0);
            for (k = 0; k < commands; ++k) {
                lua_pushstring(L, veltron_command_name(r, veltron_result_suggestion_command(result, i, k)));
                lua_rawseti(L, -2, (int)(k + 1));
            }
            lua_setfield(L, -2, "commands");
        } else {
            const size_t objects = veltron_result_suggestion_object_count(result, i);
            lua_createtable(L, (int)objects, 0);
            for (k = 0; k < objects; ++k) {
                lua_pushinteger(L, (lua_Integer)veltron_result_suggestion_object(result, i, k));
                lua_rawseti(L, -2, (int)(k + 1));
            }
            lua_setfield(L, -2, "objects");
        }
        lua_rawseti(L, -2, (int)(i + 1));
    }
    lua_setfield(L, -2, "suggestions");
}

/* For each object, every object that its words name in that case, the confirmed one first. */
static void set_candidates(lua_State* L, const veltron_result* result, size_t objects) {
    size_t i;
    size_t k;
    lua_createtable(L, (int)objects, 0);
    for (i = 0; i < objects; ++i) {
        const size_t count = veltron_result_candidate_count(result, i);
        lua_createtable(L, (int)count, 0);
        for (k = 0; k < count; ++k) {
            lua_pushinteger(L, (lua_Integer)veltron_result_candidate(result, i, k));
            lua_rawseti(L, -2, (int)(k + 1));
        }
        lua_rawseti(L, -2, (int)(i + 1));
    }
    lua_setfield(L, -2, "candidates");
}

static void set_index(lua_State* L, const char* key, size_t index) {
    if (index != VELTRON_NONE) {
        set_number(L, key, index);
    }
}

/* Why the phrase was not recognised: {reason, word, position, template, element, objects}, template
   and element absent before the templates. */
static void set_failure(lua_State* L, const veltron_result* result) {
    lua_createtable(L, 0, 6);
    set_text(L, "reason", veltron_result_failure_reason(result));
    set_text(L, "word", veltron_result_failure_word(result));
    set_number(L, "position", veltron_result_failure_position(result));
    set_index(L, "template", veltron_result_failure_template(result));
    set_index(L, "element", veltron_result_failure_element(result));
    set_number_list(L, "objects", result, veltron_result_failure_object_count(result), veltron_result_failure_object);
    lua_setfield(L, -2, "failure");
}

/* The result as a table: outcome, command (its name) and verb unless none, template unless not
   recognised, objects, names and candidates, failure unless recognised, suggestions, and report
   when it was asked for. */
static void push_result(lua_State* L, const veltron_recogniser* r, const veltron_result* result, unsigned flags) {
    const veltron_outcome outcome = veltron_result_outcome(result);
    const long command = veltron_result_command(result);
    const size_t objects = veltron_result_object_count(result);
    lua_createtable(L, 0, 8);
    set_text(L, "outcome", veltron_outcome_name(outcome));
    if (command >= 0) {
        set_text(L, "command", veltron_command_name(r, (size_t)command));
    }
    set_text(L, "verb", veltron_result_verb(result));
    if (outcome == VELTRON_RECOGNISED) {
        set_number(L, "template", (size_t)veltron_result_template(result));
    }
    set_number_list(L, "objects", result, objects, veltron_result_object);
    set_text_list(L, "names", result, objects, veltron_result_object_name);
    set_candidates(L, result, objects);
    if (outcome != VELTRON_RECOGNISED) {
        set_failure(L, result);
    }
    set_suggestions(L, r, result, outcome);
    if ((flags & VELTRON_WITH_REPORT) != 0u) {
        set_text_list(L, "report", result, veltron_result_report_line_count(result), veltron_result_report_line);
    }
}

static unsigned option_flags(lua_State* L, int options) {
    unsigned flags = 0u;
    if (lua_isnoneornil(L, options)) {
        return flags;
    }
    luaL_checktype(L, options, LUA_TTABLE);
    lua_getfield(L, options, "report");
    flags |= lua_toboolean(L, -1) ? VELTRON_WITH_REPORT : 0u;
    lua_getfield(L, options, "lenient");
    flags |= lua_toboolean(L, -1) ? VELTRON_LENIENT : 0u;
    lua_pop(L, 2);
    return flags;
}

static int ascending(const void* a, const void* b) {
    const size_t left = *(const size_t*)a;
    const size_t right = *(const size_t*)b;
    return left < right ? -1 : left > right;
}

/* The objects at hand, a sequence of object numbers at index 3, in ascending order in an array
   that the stack keeps; NULL for none given (the whole dictionary). */
static const size_t* scope_of(lua_State* L, size_t* count) {
    size_t* scope;
    size_t i;
    *count = 0;
    if (lua_isnoneornil(L, 3)) {
        return NULL;
    }
    luaL_checktype(L, 3, LUA_TTABLE);
    *count = lua_rawlen(L, 3);
    scope = (size_t*)lua_newuserdata(L, (*count > 0 ? *count : 1) * sizeof *scope);
    for (i = 0; i < *count; ++i) {
        lua_Integer object = -1;
        lua_rawgeti(L, 3, (int)(i + 1));
        if (lua_type(L, -1) == LUA_TNUMBER) {
            object = lua_tointeger(L, -1);
        }
        if (object < 0) {
            luaL_argerror(L, 3, "the scope lists object numbers from 0");
        }
        scope[i] = (size_t)object;
        lua_pop(L, 1);
    }
    qsort(scope, *count, sizeof *scope, ascending);
    return scope;
}

/* r:recognise(phrase [, scope [, {report = true, lenient = true}]]) */
static int recognise(lua_State* L) {
    const veltron_recogniser* r = open_recogniser(L);
    size_t size = 0;
    const char* phrase = luaL_checklstring(L, 2, &size);
    const unsigned flags = option_flags(L, 4);
    veltron_result* result = NULL;
    size_t scope_count = 0;
    const size_t* scope = scope_of(L, &scope_count);
    const veltron_status status = veltron_recognise_scope(r, phrase, size, scope, scope_count, flags, &result);
    if (status != VELTRON_OK) {
        char* problem = veltron_phrase_problem(phrase, size);
        const int pushed = refusal(L, status, problem);
        veltron_free_string(problem);
        return pushed;
    }
    push_result(L, r, result, flags);
    veltron_result_free(result);
    return 1;
}

/* ---- reading the vocabulary back ---- */

static size_t check_index(lua_State* L, int arg, size_t count, const char* what) {
    const lua_Integer index = luaL_checkinteger(L, arg);
    if (index < 0 || (size_t)index >= count) {
        luaL_argerror(L, arg, what);
    }
    return (size_t)index;
}

static int command_count(lua_State* L) {
    lua_pushinteger(L, (lua_Integer)veltron_command_count(open_recogniser(L)));
    return 1;
}

static int object_count(lua_State* L) {
    lua_pushinteger(L, (lua_Integer)veltron_object_count(open_recogniser(L)));
    return 1;
}

static int object_name(lua_State* L) {
    const veltron_recogniser* r = open_recogniser(L);
    lua_pushstring(L, veltron_object_name(r, check_index(L, 2, veltron_object_count(r), "no such object")));
    return 1;
}

/* r:object_form(i, case): the case by its number (0 to 5) or its code ("ИП" to "ПП"). */
static int object_form(lua_State* L) {
    const veltron_recogniser* r = open_recogniser(L);
    const size_t object = check_index(L, 2, veltron_object_count(r), "no such object");
    size_t case_index = CASE_COUNT;
    if (lua_type(L, 3) == LUA_TSTRING) {
        const char* code = lua_tostring(L, 3);
        for (case_index = 0; case_index < CASE_COUNT && strcmp(code, case_codes[case_index]) != 0; ++case_index) {
        }
        if (case_index == CASE_COUNT) {
            return luaL_argerror(L, 3, "no such case");
        }
    } else {
        case_index = check_index(L, 3, CASE_COUNT, "no such case");
    }
    lua_pushstring(L, veltron_object_form(r, object, case_index));
    return 1;
}

static void push_template(lua_State* L, const veltron_recogniser* r, size_t command, size_t template_index) {
    const size_t count = veltron_command_template_element_count(r, command, template_index);
    size_t e;
    lua_createtable(L, 0, 2);
    lua_createtable(L, (int)count, 0);
    for (e = 0; e < count; ++e) {
        lua_createtable(L, 0, 2);
        lua_pushinteger(L, veltron_command_template_element_code(r, command, template_index, e));
        lua_setfield(L, -2, "code");
        set_text(L, "param", veltron_command_template_element_param(r, command, template_index, e));
        lua_rawseti(L, -2, (int)(e + 1));
    }
    lua_setfield(L, -2, "elements");
    set_text(L, "aux", veltron_command_template_aux(r, command, template_index));
}

/* r:command(c): {name = ..., verbs = {...}, templates = {{elements = {{code =, param =}, ...}, aux =}}} */
static int command(lua_State* L) {
    const veltron_recogniser* r = open_recogniser(L);
    const size_t c = check_index(L, 2, veltron_command_count(r), "no such command");
    const size_t verbs = veltron_command_verb_count(r, c);
    const size_t templates = veltron_command_template_count(r, c);
    size_t i;
    lua_createtable(L, 0, 3);
    set_text(L, "name", veltron_command_name(r, c));
    lua_createtable(L, (int)verbs, 0);
    for (i = 0; i < verbs; ++i) {
        lua_pushstring(L, veltron_command_verb(r, c, i));
        lua_rawseti(L, -2, (int)(i + 1));
    }
    lua_setfield(L, -2, "verbs");
    lua_createtable(L, (int)templates, 0);
    for (i = 0; i < templates; ++i) {
        push_template(L, r, c, i);
        lua_rawseti(L, -2, (int)(i + 1));
    }
    lua_setfield(L, -2, "templates");
    return 1;
}

static int to_string(lua_State* L) {
    const recogniser_box* box = box_of(L);
    if (box->recogniser == NULL) {
        lua_pushstring(L, "veltron recogniser (closed)");
    } else {
        lua_pushfstring(L, "veltron recogniser (%d commands, %d objects)", (int)veltron_command_count(box->recogniser),
                        (int)veltron_object_count(box->recogniser));
    }
    return 1;
}

/* ---- the module ---- */

static int version(lua_State* L) {
    lua_pushstring(L, veltron_version());
    return 1;
}

static int version_number(lua_State* L) {
    lua_pushinteger(L, (lua_Integer)veltron_version_number());
    return 1;
}

static const luaL_Reg recogniser_methods[] = {{"recognise", recognise},     {"command_count", command_count},
                                              {"command", command},         {"object_count", object_count},
                                              {"object_name", object_name}, {"object_form", object_form},
                                              {"close", close_recogniser},  {NULL, NULL}};

static const luaL_Reg module_functions[] = {
    {"open", open_vocabulary}, {"version", version}, {"version_number", version_number}, {NULL, NULL}};

static void set_functions(lua_State* L, const luaL_Reg* functions) {
    for (; functions->name != NULL; ++functions) {
        lua_pushcfunction(L, functions->func);
        lua_setfield(L, -2, functions->name);
    }
}

__attribute__((visibility("default"))) int luaopen_veltron(lua_State* L);

int luaopen_veltron(lua_State* L) {
    if (luaL_newmetatable(L, RECOGNISER)) {
        lua_newtable(L);
        set_functions(L, recogniser_methods);
        lua_setfield(L, -2, "__index");
        lua_pushcfunction(L, close_recogniser);
        lua_setfield(L, -2, "__gc");
        lua_pushcfunction(L, close_recogniser);
        lua_setfield(L, -2, "__close");
        lua_pushcfunction(L, to_string);
        lua_setfield(L, -2, "__tostring");
    }
    lua_pop(L, 1);
    lua_newtable(L);
    set_functions(L, module_functions);
    return 1;
}

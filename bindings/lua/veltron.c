/* The Lua module veltron (require "veltron"), for Lua 5.1, LuaJIT and Lua 5.4: the recogniser of
   libveltron as a userdata, its results as plain tables. It is built once against each Lua's
   headers and links libveltron.so.1 alone, so that a player's machine needs only the runtime
   package: the Lua functions come from the interpreter that loads it.

   Numbers of objects, templates and cases count from 0, as in the library and `veltron-cli check
   --json`; lists are Lua sequences from 1. A refusal (a file, a phrase) returns nil, the message
   and the status's name; wrong arguments and a closed recogniser raise an error. */
#include "veltron/veltron.h"

#include <lauxlib.h>
#include <limits.h>
#include <lua.h>
#include <stdlib.h>
#include <string.h>

#define RECOGNISER "veltron.recogniser"

#if LUA_VERSION_NUM < 502
#define lua_rawlen lua_objlen
#endif

/* A box's one user value: its environment table in Lua 5.1, a user value since 5.4. */
#if LUA_VERSION_NUM >= 504
#define new_box(L) ((recogniser_box*)lua_newuserdatauv(L, sizeof(recogniser_box), 1))
#define set_user_value(L, index) ((void)lua_setiuservalue(L, index, 1))
#define push_user_value(L, index) ((void)lua_getiuservalue(L, index, 1))
#else
#define new_box(L) ((recogniser_box*)lua_newuserdata(L, sizeof(recogniser_box)))
#define set_user_value(L, index) ((void)lua_setfenv(L, index))
#define push_user_value(L, index) lua_getfenv(L, index)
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

/* The texts that results repeat, as Lua strings made once and held by the box at index (its user
   value), so that a phrase's table takes them without a string made (hashed, and allocated) for
   it: at TEXTS_COMMANDS each command's {name, verb forms...} at its number + 1, made now; at
   TEXTS_OBJECTS the names of the objects that results have named, at their number + 1, made as
   they come. */
#define TEXTS_COMMANDS 1
#define TEXTS_OBJECTS 2

static void set_texts(lua_State* L, int box_index, const veltron_recogniser* r) {
    const size_t commands = veltron_command_count(r);
    size_t c;
    size_t v;
    lua_createtable(L, 2, 0);
    lua_createtable(L, (int)commands, 0);
    for (c = 0; c < commands; ++c) {
        const size_t verbs = veltron_command_verb_count(r, c);
        lua_createtable(L, (int)(verbs + 1), 0);
        lua_pushstring(L, veltron_command_name(r, c));
        lua_rawseti(L, -2, 1);
        for (v = 0; v < verbs; ++v) {
            lua_pushstring(L, veltron_command_verb(r, c, v));
            lua_rawseti(L, -2, (int)(v + 2));
        }
        lua_rawseti(L, -2, (int)(c + 1));
    }
    lua_rawseti(L, -2, TEXTS_COMMANDS);
    lua_newtable(L);
    lua_rawseti(L, -2, TEXTS_OBJECTS);
    set_user_value(L, box_index);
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
    box = new_box(L); /* 6 */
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
    set_texts(L, 6, recogniser);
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

/* The keys of a result's fields and the outcomes' names, made once as Lua strings and kept as the
   upvalues of recognise: a field set through a key on hand costs no hashing of its name, which is
   much of the time a phrase's table takes. */
enum result_key {
    KEY_OUTCOME = 1,
    KEY_COMMAND,
    KEY_VERB,
    KEY_TEMPLATE,
    KEY_OBJECTS,
    KEY_NAMES,
    KEY_CANDIDATES,
    KEY_FAILURE,
    KEY_SUGGESTIONS,
    KEY_REPORT,
    KEY_REASON,
    KEY_WORD,
    KEY_POSITION,
    KEY_ELEMENT,
    KEY_TEXT,
    KEY_COMMANDS,
    KEY_LAST = KEY_COMMANDS
};

static const char* const result_keys[KEY_LAST] = {
    "outcome",     "command", "verb",   "template", "objects",  "names",   "candidates", "failure",
    "suggestions", "report",  "reason", "word",     "position", "element", "text",       "commands"};

#define OUTCOME_COUNT (VELTRON_NO_TEMPLATES + 1)
/* After the keys and the outcomes' names, the recogniser's metatable, to tell a box without
   looking its name up. */
#define UPVALUE_METATABLE (KEY_LAST + OUTCOME_COUNT + 1)

static void push_key(lua_State* L, enum result_key key) {
    lua_pushvalue(L, lua_upvalueindex((int)key));
}

/* Sets the field of the table under the key and the value on top, popping both. */
static void set_keyed(lua_State* L) {
    lua_rawset(L, -3);
}

static void set_keyed_text(lua_State* L, enum result_key key, const char* text) {
    if (text != NULL) {
        push_key(L, key);
        lua_pushstring(L, text);
        set_keyed(L);
    }
}

static void set_keyed_number(lua_State* L, enum result_key key, size_t value) {
    push_key(L, key);
    lua_pushinteger(L, (lua_Integer)value);
    set_keyed(L);
}

static void set_keyed_index(lua_State* L, enum result_key key, size_t index) {
    if (index != VELTRON_NONE) {
        set_keyed_number(L, key, index);
    }
}

static void set_number_list(lua_State* L, enum result_key key, const veltron_result* result, size_t count,
                            size_t (*item)(const veltron_result*, size_t)) {
    size_t i;
    push_key(L, key);
    lua_createtable(L, (int)count, 0);
    for (i = 0; i < count; ++i) {
        lua_pushinteger(L, (lua_Integer)item(result, i));
        lua_rawseti(L, -2, (int)(i + 1));
    }
    set_keyed(L);
}

static void set_text_list(lua_State* L, enum result_key key, const veltron_result* result, size_t count,
                          const char* (*item)(const veltron_result*, size_t)) {
    size_t i;
    push_key(L, key);
    lua_createtable(L, (int)count, 0);
    for (i = 0; i < count; ++i) {
        lua_pushstring(L, item(result, i));
        lua_rawseti(L, -2, (int)(i + 1));
    }
    set_keyed(L);
}

/* One suggestion's holders: the names of the commands for a verb, the numbers of the objects for
   an object's word. */
static void set_holders(lua_State* L, const veltron_recogniser* r, const veltron_result* result, size_t i,
                        veltron_outcome outcome) {
    size_t k;
    if (outcome == VELTRON_UNKNOWN_VERB) {
        const size_t commands = veltron_result_suggestion_command_count(result, i);
        push_key(L, KEY_COMMANDS);
        lua_createtable(L, (int)commands, 0);
        for (k = 0; k < commands; ++k) {
            lua_pushstring(L, veltron_command_name(r, veltron_result_suggestion_command(result, i, k)));
            lua_rawseti(L, -2, (int)(k + 1));
        }
    } else {
        const size_t objects = veltron_result_suggestion_object_count(result, i);
        push_key(L, KEY_OBJECTS);
        lua_createtable(L, (int)objects, 0);
        for (k = 0; k < objects; ++k) {
            lua_pushinteger(L, (lua_Integer)veltron_result_suggestion_object(result, i, k));
            lua_rawseti(L, -2, (int)(k + 1));
        }
    }
    set_keyed(L);
}

/* The near forms offered for an unknown verb or word: {text = ..., commands = {names}} for a verb,
   {text = ..., objects = {numbers}} for an object's word. */
static void set_suggestions(lua_State* L, const veltron_recogniser* r, const veltron_result* result,
                            veltron_outcome outcome) {
    const size_t count = outcome == VELTRON_UNKNOWN_VERB || outcome == VELTRON_UNKNOWN_WORD
                             ? veltron_result_suggestion_count(result)
                             : 0;
    size_t i;
    push_key(L, KEY_SUGGESTIONS);
    lua_createtable(L, (int)count, 0);
    for (i = 0; i < count; ++i) {
        lua_createtable(L, 0, 2);
        set_keyed_text(L, KEY_TEXT, veltron_result_suggestion_text(result, i));
        set_holders(L, r, result, i, outcome);
        lua_rawseti(L, -2, (int)(i + 1));
    }
    set_keyed(L);
}

/* For each object, every object that its words name in that case, the confirmed one first. */
static void set_candidates(lua_State* L, const veltron_result* result, size_t objects) {
    size_t i;
    size_t k;
    push_key(L, KEY_CANDIDATES);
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
    set_keyed(L);
}

/* Why the phrase was not recognised: {reason, word, position, template, element, objects}, template
   and element absent before the templates. */
static void set_failure(lua_State* L, const veltron_result* result) {
    push_key(L, KEY_FAILURE);
    lua_createtable(L, 0, 6);
    set_keyed_text(L, KEY_REASON, veltron_result_failure_reason(result));
    set_keyed_text(L, KEY_WORD, veltron_result_failure_word(result));
    set_keyed_number(L, KEY_POSITION, veltron_result_failure_position(result));
    set_keyed_index(L, KEY_TEMPLATE, veltron_result_failure_template(result));
    set_keyed_index(L, KEY_ELEMENT, veltron_result_failure_element(result));
    set_number_list(L, KEY_OBJECTS, result, veltron_result_failure_object_count(result), veltron_result_failure_object);
    set_keyed(L);
}

static void set_outcome(lua_State* L, veltron_outcome outcome) {
    if ((unsigned)outcome < OUTCOME_COUNT) {
        push_key(L, KEY_OUTCOME);
        lua_pushvalue(L, lua_upvalueindex(KEY_LAST + 1 + (int)outcome));
        set_keyed(L);
    } else {
        set_keyed_text(L, KEY_OUTCOME, veltron_outcome_name(outcome));
    }
}

/* Where a result's table finds the recogniser's texts on the stack (absolute indices). */
typedef struct texts_at {
    int commands;
    int objects;
} texts_at;

/* command (its name) and verb from the texts. */
static void set_command(lua_State* L, const veltron_result* result, size_t command, texts_at texts) {
    const long verb = veltron_result_verb_index(result);
    lua_rawgeti(L, texts.commands, (int)(command + 1)); /* {name, verb forms...} */
    push_key(L, KEY_COMMAND);
    lua_rawgeti(L, -2, 1);
    lua_rawset(L, -4);
    if (verb >= 0) {
        push_key(L, KEY_VERB);
        lua_rawgeti(L, -2, (int)(verb + 2));
        lua_rawset(L, -4);
    }
    lua_pop(L, 1);
}

/* The name of object i of the result from the texts, kept there the first time that the object is
   named. */
static void push_object_name(lua_State* L, const veltron_result* result, size_t i, texts_at texts) {
    const size_t object = veltron_result_object(result, i);
    const int at = object < (size_t)INT_MAX ? (int)(object + 1) : 0;
    if (at > 0) {
        lua_rawgeti(L, texts.objects, at);
        if (!lua_isnil(L, -1)) {
            return;
        }
        lua_pop(L, 1);
    }
    lua_pushstring(L, veltron_result_object_name(result, i));
    if (at > 0) {
        lua_pushvalue(L, -1);
        lua_rawseti(L, texts.objects, at);
    }
}

static void set_names(lua_State* L, const veltron_result* result, size_t objects, texts_at texts) {
    size_t i;
    push_key(L, KEY_NAMES);
    lua_createtable(L, (int)objects, 0);
    for (i = 0; i < objects; ++i) {
        push_object_name(L, result, i, texts);
        lua_rawseti(L, -2, (int)(i + 1));
    }
    set_keyed(L);
}

/* The result as a table: outcome, command (its name) and verb unless none, template unless not
   recognised, objects, names and candidates, failure unless recognised, suggestions, and report
   when it was asked for. */
static void push_result(lua_State* L, const veltron_recogniser* r, const veltron_result* result, unsigned flags,
                        texts_at texts) {
    const veltron_outcome outcome = veltron_result_outcome(result);
    const long command = veltron_result_command(result);
    const size_t objects = veltron_result_object_count(result);
    const int with_report = (flags & VELTRON_WITH_REPORT) != 0u;
    lua_createtable(L, 0, 8 + with_report);
    set_outcome(L, outcome);
    if (command >= 0) {
        set_command(L, result, (size_t)command, texts);
    } else {
        set_keyed_text(L, KEY_VERB, veltron_result_verb(result));
    }
    if (outcome == VELTRON_RECOGNISED) {
        set_keyed_number(L, KEY_TEMPLATE, (size_t)veltron_result_template(result));
    }
    set_number_list(L, KEY_OBJECTS, result, objects, veltron_result_object);
    set_names(L, result, objects, texts);
    set_candidates(L, result, objects);
    if (outcome != VELTRON_RECOGNISED) {
        set_failure(L, result);
    }
    set_suggestions(L, r, result, outcome);
    if (with_report) {
        set_text_list(L, KEY_REPORT, result, veltron_result_report_line_count(result), veltron_result_report_line);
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

/* The recogniser at 1 for recognise, told by the metatable among its upvalues. */
static const veltron_recogniser* recognising(lua_State* L) {
    const recogniser_box* box = (const recogniser_box*)lua_touserdata(L, 1);
    int ours = 0;
    if (box != NULL && lua_getmetatable(L, 1)) {
        ours = lua_rawequal(L, -1, lua_upvalueindex(UPVALUE_METATABLE));
        lua_pop(L, 1);
    }
    if (!ours || box->recogniser == NULL) {
        return open_recogniser(L); /* raises the error */
    }
    return box->recogniser;
}

/* The texts of the recogniser at 1, pushed below the result that recognise returns. */
static texts_at recogniser_texts(lua_State* L) {
    texts_at texts;
    push_user_value(L, 1);
    lua_rawgeti(L, -1, TEXTS_COMMANDS);
    texts.commands = lua_gettop(L);
    lua_rawgeti(L, -2, TEXTS_OBJECTS);
    texts.objects = lua_gettop(L);
    return texts;
}

/* r:recognise(phrase [, scope [, {report = true, lenient = true}]]) */
static int recognise(lua_State* L) {
    const veltron_recogniser* r = recognising(L);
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
    push_result(L, r, result, flags, recogniser_texts(L));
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

static const luaL_Reg recogniser_methods[] = {{"command_count", command_count},
                                              {"command", command},
                                              {"object_count", object_count},
                                              {"object_name", object_name},
                                              {"object_form", object_form},
                                              {"close", close_recogniser},
                                              {NULL, NULL}};

static const luaL_Reg module_functions[] = {
    {"open", open_vocabulary}, {"version", version}, {"version_number", version_number}, {NULL, NULL}};

static void set_functions(lua_State* L, const luaL_Reg* functions) {
    for (; functions->name != NULL; ++functions) {
        lua_pushcfunction(L, functions->func);
        lua_setfield(L, -2, functions->name);
    }
}

/* recognise, with the keys of a result's fields, the outcomes' names and the metatable (at -2)
   as its upvalues. */
static void set_recognise(lua_State* L) {
    int i;
    for (i = 0; i < KEY_LAST; ++i) {
        lua_pushstring(L, result_keys[i]);
    }
    for (i = 0; i < OUTCOME_COUNT; ++i) {
        lua_pushstring(L, veltron_outcome_name((veltron_outcome)i));
    }
    lua_pushvalue(L, -2 - (UPVALUE_METATABLE - 1));
    lua_pushcclosure(L, recognise, UPVALUE_METATABLE);
    lua_setfield(L, -2, "recognise");
}

__attribute__((visibility("default"))) int luaopen_veltron(lua_State* L);

int luaopen_veltron(lua_State* L) {
    if (luaL_newmetatable(L, RECOGNISER)) {
        lua_newtable(L);
        set_functions(L, recogniser_methods);
        set_recognise(L);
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

-- The Lua module against veltron-cli on the examples, under whichever Lua runs it (5.1, LuaJIT,
-- 5.4): the same results for the same phrases, the vocabulary read back as `export` writes it,
-- refusals as nil, message and status, and misuse as errors.
--
-- Usage: LUA_CPATH=<module folder>/?.so lua veltron_test.lua VELTRON_CLI EXAMPLES_DIR
local veltron = require "veltron"
local cli, examples = arg[1], arg[2]
local failures = 0

local function fail(what)
    failures = failures + 1
    io.stderr:write("FAIL: ", what, "\n")
end

-- JSON as veltron-cli writes it: objects, arrays, strings, integers, true, false, null (as
-- json_null, so that a key held null is told from a missing one).
local json_null = setmetatable({}, {__tostring = function() return "null" end})
local function decode_json(text)
    local at = 1
    local value
    local function skip() at = text:find("[^ \t\r\n]", at) or #text + 1 end
    local function utf8_char(code)
        if code < 0x80 then return string.char(code) end
        if code < 0x800 then return string.char(0xC0 + math.floor(code / 64), 0x80 + code % 64) end
        return string.char(0xE0 + math.floor(code / 4096), 0x80 + math.floor(code / 64) % 64, 0x80 + code % 64)
    end
    local escapes = {b = "\b", f = "\f", n = "\n", r = "\r", t = "\t", ['"'] = '"', ["\\"] = "\\", ["/"] = "/"}
    local function string_value()
        local parts = {}
        at = at + 1
        while true do
            local stop = text:find('["\\]', at)
            parts[#parts + 1] = text:sub(at, stop - 1)
            if text:sub(stop, stop) == '"' then
                at = stop + 1
                return table.concat(parts)
            end
            local kind = text:sub(stop + 1, stop + 1)
            if kind == "u" then
                parts[#parts + 1] = utf8_char(tonumber(text:sub(stop + 2, stop + 5), 16))
                at = stop + 6
            else
                parts[#parts + 1] = escapes[kind]
                at = stop + 2
            end
        end
    end
    function value()
        skip()
        local c = text:sub(at, at)
        if c == "{" or c == "[" then
            local result, close = {}, c == "{" and "}" or "]"
            at = at + 1
            skip()
            if text:sub(at, at) == close then
                at = at + 1
                return result
            end
            while true do
                if c == "{" then
                    skip()
                    local key = string_value()
                    skip()
                    at = at + 1 -- the colon
                    result[key] = value()
                else
                    result[#result + 1] = value()
                end
                skip()
                local separator = text:sub(at, at)
                at = at + 1
                if separator == close then return result end
            end
        elseif c == '"' then
            return string_value()
        end
        local word = text:match("^[%w%.%-+]+", at)
        at = at + #word
        if word == "null" then return json_null end
        if word == "true" or word == "false" then return word == "true" end
        return tonumber(word)
    end
    return value()
end

local unpack_list = table.unpack or unpack

local function quoted(text) return "'" .. text:gsub("'", "'\\''") .. "'" end

local function run_cli(...)
    local command = { quoted(cli) }
    for _, argument in ipairs({...}) do command[#command + 1] = quoted(argument) end
    local pipe = assert(io.popen(table.concat(command, " ")))
    local output = pipe:read("*a")
    pipe:close()
    return decode_json(output)
end

local function same(a, b)
    if type(a) ~= "table" or type(b) ~= "table" then return a == b end
    for k, v in pairs(a) do if not same(v, b[k]) then return false end end
    for k in pairs(b) do if a[k] == nil then return false end end
    return true
end

local function show(v)
    if type(v) ~= "table" then return type(v) == "string" and string.format("%q", v) or tostring(v) end
    local parts = {}
    for k, item in pairs(v) do parts[#parts + 1] = tostring(k) .. "=" .. show(item) end
    table.sort(parts)
    return "{" .. table.concat(parts, ", ") .. "}"
end

local function expect_same(got, expected, what)
    if not same(got, expected) then fail(what .. ": got " .. show(got) .. ", expected " .. show(expected)) end
end

local dictionary = examples .. "/veltron.dic"
local game = assert(veltron.open { folder = examples, dictionary = dictionary })

-- Every outcome that the examples can give, through each command and template.
local phrases = {
    "взять книгу со стола", "Открыть  старый сундук ", "отопри старый сундук ключом", "возьми синий мяч",
    "положи книгу на стол", "открой сундук отмычкой", "открыть старый сундук старым ключом", "взять меч",
    "взять", "открыть сундук ключом ключом", "съесть книгу", "возми книгу", "взять кнгу", "взять книгу со стала",
    "", "   ",
}
-- What veltron-cli's JSON gives for the phrase (on the objects at hand, when a scope is given; on
-- another dictionary, when one is given), as the module gives it: a null left out.
local function cli_result(phrase, scope, other_dictionary)
    local arguments = { "check", "--json", "--templates", examples, "--dictionary", other_dictionary or dictionary,
        phrase }
    if scope then
        arguments[#arguments + 1] = "--scope"
        arguments[#arguments + 1] = scope
    end
    local expected = run_cli(unpack_list(arguments))
    local reference = {}
    for _, key in ipairs({ "outcome", "command", "verb", "template", "objects", "names", "candidates", "failure",
        "suggestions", "report" }) do
        if expected[key] ~= json_null then reference[key] = expected[key] end
    end
    if reference.failure then
        for key, value in pairs(reference.failure) do
            if value == json_null then reference.failure[key] = nil end
        end
    end
    return reference
end

for _, phrase in ipairs(phrases) do
    local reference = cli_result(phrase)
    expect_same(game:recognise(phrase, nil, { report = true }), reference, "«" .. phrase .. "» with its report")
    reference.report = nil
    expect_same(game:recognise(phrase), reference, "«" .. phrase .. "»")
end

-- Only the objects at hand: listed in any order, repeated, beyond the dictionary, or none.
local scopes = {
    { "взять книгу со стола", { 3, 4 }, "3,4" },
    { "взять книгу со стола", { 4, 3, 3 }, "3,4" },
    { "взять книгу со стола", { 3 }, "3" },
    { "возьми синий мяч", {}, "99" },
    { "открыть старый сундук", { 1, 99 }, "1,99" },
}
for _, case in ipairs(scopes) do
    local reference = cli_result(case[1], case[3])
    reference.report = nil
    expect_same(game:recognise(case[1], case[2]), reference, "«" .. case[1] .. "» on " .. case[3])
end

-- As players type it, and with every table built at the open.
do
    local phrase = "Взять\t«книгу» со стола!"
    for _, lenient in ipairs({ false, true }) do
        local arguments = { "check", "--json", "--templates", examples, "--dictionary", dictionary, phrase }
        if lenient then table.insert(arguments, 2, "--lenient") end
        local expected = run_cli(unpack_list(arguments))
        expect_same(game:recognise(phrase, nil, { lenient = lenient }).outcome, expected.outcome,
            "lenient " .. tostring(lenient))
    end
    local prepared = assert(veltron.open { folder = examples, dictionary = dictionary, prepare = true })
    for _, p in ipairs(phrases) do expect_same(prepared:recognise(p), game:recognise(p), "prepared «" .. p .. "»") end
end

-- Template files given one by one are commands in that order; one path alone is a list of one.
do
    local r = assert(veltron.open { templates = { examples .. "/положить.tem", examples .. "/взять.tem" } })
    expect_same({ r:command(0).name, r:command(1).name, r:command_count() }, { "положить", "взять", 2 }, "commands")
    expect_same(r:recognise("взять книгу").outcome, "unknown-word", "no dictionary")
    expect_same(r:object_count(), 0, "no dictionary's objects")
    r:close()
    r:close()
    r = assert(veltron.open { templates = examples .. "/взять.tem" })
    expect_same(r:command_count(), 1, "one path")
end

-- The texts that results repeat are each recogniser's own: a second dictionary numbers the objects
-- otherwise, and the two are asked in turn. A result is the game's to change: the next one for the
-- same phrase is as it was.
do
    local own = os.tmpname()
    local json = assert(io.open(own, "wb"))
    json:write([[{"objects": [{"main": ["книг", "а", "и", "е", "у", "ой", "е"]},
        {"main": ["ключ", "", "а", "у", "", "ом", "е"]}]}]])
    json:close()
    local other_dictionary = own .. ".dic"
    assert(os.execute(table.concat({ quoted(cli), "import", "--dictionary", quoted(own), "-o",
        quoted(other_dictionary) }, " ")))
    local other = assert(veltron.open { folder = examples, dictionary = other_dictionary })
    local asked = { "взять книгу", "взять ключ", "отопри старый сундук ключом", "взять книгу со стола" }
    for round = 1, 2 do
        for _, phrase in ipairs(asked) do
            local what = "«" .. phrase .. "», round " .. round
            local expected = cli_result(phrase, nil, other_dictionary)
            expected.report = nil
            expect_same(other:recognise(phrase), expected, what .. ", on another dictionary")
            expected = cli_result(phrase)
            expected.report = nil
            expect_same(game:recognise(phrase), expected, what .. ", beside another dictionary")
        end
    end
    other:close()
    os.remove(own)
    os.remove(other_dictionary)

    local phrase = "взять книгу со стола"
    local expected = cli_result(phrase)
    expected.report = nil
    local changed = game:recognise(phrase)
    changed.command, changed.names[1], changed.objects[1], changed.candidates[1][1] = "", "", -1, -1
    changed.suggestions[1] = {}
    expect_same(game:recognise(phrase), expected, "«" .. phrase .. "» after a result of it was changed")
end

-- The vocabulary read back as `export` writes it.
local names = { "взять", "открыть", "положить" }
expect_same(game:command_count(), #names, "the folder's commands")
for c, name in ipairs(names) do
    local exported = run_cli("export", "--templates", examples .. "/" .. name .. ".tem")
    local command = game:command(c - 1)
    local templates = {}
    for t, shape in ipairs(exported.templates) do templates[t] = { elements = shape.elements, aux = shape.auxText } end
    expect_same(command, { name = name, verbs = exported.verbs, templates = templates }, "command " .. name)
end
local objects = run_cli("export", "--dictionary", dictionary).objects
expect_same(game:object_count(), #objects, "the objects")
for number, item in ipairs(objects) do
    for case = 0, 5 do
        local words = {}
        for _, part in ipairs({ item.prefix, item.main }) do
            if part[1] ~= "" then words[#words + 1] = part[1] .. part[case + 2] end
        end
        expect_same(game:object_form(number - 1, case), table.concat(words, " "), "object " .. number - 1 .. " case " .. case)
    end
    expect_same(game:object_name(number - 1), game:object_form(number - 1, 0), "object " .. number - 1 .. "'s name")
end
expect_same(game:object_form(1, "ВП"), "старый сундук", "a case by its code")

-- Refusals: nil, the message, the status's name.
local broken = os.tmpname()
local file = assert(io.open(broken, "wb"))
file:write("\5not a template file")
file:close()
local refusals = {
    { { templates = { examples .. "/нет.tem" } }, "file", "нет.tem" },
    { { folder = examples .. "/нет" }, "file", "нет" },
    { { templates = broken }, "damaged", broken },
    { { templates = examples .. "/взять.tem", dictionary = broken }, "damaged", broken },
}
for _, case in ipairs(refusals) do
    local r, message, status = veltron.open(case[1])
    expect_same({ r, status, message and message:find(case[3], 1, true) ~= nil }, { nil, case[2], true },
        "open refused: " .. tostring(message))
end
os.remove(broken)
for _, case in ipairs({ { "взять 中", "U+4E2D" }, { "взять \255", "UTF-8" } }) do
    local result, message, status = game:recognise(case[1])
    expect_same({ result, status, message and message:find(case[2], 1, true) ~= nil }, { nil, "phrase", true },
        "phrase refused: " .. tostring(message))
end

-- Misuse raises an error.
local closed = assert(veltron.open { templates = examples .. "/взять.tem" })
closed:close()
local misuses = {
    { "no table", function() veltron.open("x.tem") end },
    { "neither templates nor folder", function() veltron.open {} end },
    { "both", function() veltron.open { templates = "a.tem", folder = "b" } end },
    { "a template that is no path", function() veltron.open { templates = { {} } } end },
    { "a phrase that is no string", function() game:recognise({}) end },
    { "a closed recogniser", function() closed:recognise("взять") end },
    { "an object beyond the last", function() game:object_name(game:object_count()) end },
    { "a negative object", function() game:object_form(-1, 0) end },
    { "a case beyond the last", function() game:object_form(0, 6) end },
    { "an unknown case code", function() game:object_form(0, "ЗП") end },
    { "a command beyond the last", function() game:command(3) end },
    { "not a recogniser", function() game.recognise({}, "взять") end },
    { "another userdata", function() game.recognise(io.stdout, "взять") end },
    { "no recogniser", function() game.recognise() end },
    { "a scope that is no list", function() game:recognise("взять книгу", 3) end },
    { "a negative object in the scope", function() game:recognise("взять книгу", { -1 }) end },
    { "a scope of words", function() game:recognise("взять книгу", { "книга" }) end },
}
for _, case in ipairs(misuses) do
    if pcall(case[2]) then fail("no error for " .. case[1]) end
end

expect_same(veltron.version():sub(1, 2), "1.", "the version")
expect_same(veltron.version_number() >= 10100, true, "the version's number")
if failures > 0 then
    io.stderr:write(failures, " failed\n")
    os.exit(1)
end
print("all passed under " .. (jit and jit.version or _VERSION))

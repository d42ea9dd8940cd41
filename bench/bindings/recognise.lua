-- A phrase through the Lua module, as a game recognises one: the vocabulary opened, every phrase of
-- the file recognised once to warm up, then ROUNDS times over, timed. Prints the nanoseconds a
-- phrase took; fails when one was not recognised.
--
-- Usage: recognise.lua DICTIONARY PHRASES ROUNDS TEMPLATE...
local veltron = require "veltron"
local dictionary, phrases_path, rounds = arg[1], arg[2], tonumber(arg[3])
local templates = {}
for i = 4, #arg do templates[#templates + 1] = arg[i] end
local phrases = {}
for line in io.lines(phrases_path) do phrases[#phrases + 1] = line end
local r = assert(veltron.open { templates = templates, dictionary = dictionary })
for _, phrase in ipairs(phrases) do
    if r:recognise(phrase).outcome ~= "recognised" then
        io.stderr:write("a phrase was not recognised: ", phrase, "\n")
        os.exit(1)
    end
end
-- os.clock is processor time, which for this loop on one thread is its time.
local start = os.clock()
for _ = 1, rounds do
    for i = 1, #phrases do r:recognise(phrases[i]) end
end
print((os.clock() - start) * 1e9 / (rounds * #phrases))
r:close()

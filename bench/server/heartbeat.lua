-- wrk: heartbeats of many sessions over keep-alive connections, masked like the application's.
-- Arguments: the "id token" file written by server_bench_seed.
local mask = 90
local bodies = {}
local count = 0
local index = 0
failures = 0  -- globals: done() reads them from each thread
unavailable = 0  -- HTTP 503: the database could not be reached
local threads = {}

local function masked(s)
  local out = {}
  for i = 1, #s do out[i] = string.char(bit.bxor(s:byte(i), mask)) end
  return table.concat(out)
end

local function str(s)
  if #s < 32 then return string.char(0xa0 + #s) .. s end
  return string.char(0xd9, #s) .. s
end

function setup(thread)
  table.insert(threads, thread)
  thread:set("number", #threads)
end

function init(args)
  for line in io.lines(args[1]) do
    local id, token = line:match("(%S+) (%S+)")
    count = count + 1
    bodies[count] = masked(str(id) .. str(token))
  end
  -- Each thread starts somewhere else in the list.
  math.randomseed(os.time() * 1000 + number * 7919)
  index = math.random(count)
end

function request()
  index = index % count + 1
  return wrk.format("POST", "/zelk/v1/heartBeat", {["Content-Type"] = "application/x-msgpack"},
                    bodies[index])
end

-- A successful reply starts with the masked bytes of [200, ...]; nginx's "ok" is counted apart.
function response(status, headers, body)
  if status == 503 then unavailable = unavailable + 1 end
  if status ~= 200 or #body < 3 or body:byte(2) ~= bit.bxor(0xcc, mask) or
     body:byte(3) ~= bit.bxor(0xc8, mask) then
    failures = failures + 1
  end
end

function done(summary, latency, requests)
  local total, busy = 0, 0
  for _, t in ipairs(threads) do
    total = total + (t:get("failures") or 0)
    busy = busy + (t:get("unavailable") or 0)
  end
  io.write(string.format("p99_us %d\nrequests_per_s %.0f\nnot_ok_replies %d\nstatus_503 %d\n",
                         latency:percentile(99), summary.requests / (summary.duration / 1e6), total,
                         busy))
end

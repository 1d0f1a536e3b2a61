-- wrk: logins of many accounts with the right password. Each request names a different client
-- address through X-Forwarded-For (the benchmark server trusts 127.0.0.1 as its load balancer),
-- so the per-address limits stay out of the way. Argument: the "phone digest" file.
local mask = 90
local bodies = {}
local count = 0
local index = 0
local serial = 0
failures = 0  -- global: done() reads it from each thread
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
  thread:set("id", #threads)
end

function init(args)
  for line in io.lines(args[1]) do
    local phone, digest = line:match("(%S+) (%S+)")
    count = count + 1
    bodies[count] = masked(str(phone) .. str(digest) .. str("bench-device"))
  end
  index = math.random(count)
end

function request()
  index = index % count + 1
  serial = serial + 1
  local address = string.format("10.%d.%d.%d", (id or 0) % 250, math.floor(serial / 250) % 250, serial % 250)
  return wrk.format("POST", "/zelk/v1/userPhoneLogin",
                    {["Content-Type"] = "application/x-msgpack", ["X-Forwarded-For"] = address},
                    bodies[index])
end

function response(status, headers, body)
  if status ~= 200 or #body < 3 or body:byte(2) ~= bit.bxor(0xcc, mask) or
     body:byte(3) ~= bit.bxor(0xc8, mask) then
    failures = failures + 1
  end
end

function done(summary, latency, requests)
  local total = 0
  for _, t in ipairs(threads) do total = total + (t:get("failures") or 0) end
  io.write(string.format("login_p50_ms %.1f\nlogin_p99_ms %.1f\nlogins_per_s %.1f\nnot_ok_replies %d\n",
                         latency:percentile(50) / 1000, latency:percentile(99) / 1000,
                         summary.requests / (summary.duration / 1e6), total))
end

-- wrk: logins of many accounts with the right password. Each request names a different client
-- address through X-Forwarded-For (the benchmark server trusts 127.0.0.1 as its load balancer),
-- so the per-address limits stay out of the way. Arguments: the "phone digest" file, then the
-- milliseconds a client waits after a busy reply before it tries again (default 0: at once, a
-- flood; people who see the busy message try again a second or more later).
local mask = 90
local bodies = {}
local count = 0
local index = 0
local serial = 0
local retry_ms = 0
local backoffs = 0  -- busy replies whose retry has not been delayed yet
failures = 0  -- globals: done() reads them from each thread
busy = 0      -- answered at once with the busy reply (code 500): the hashing queue was full
logged_in = 0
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
  retry_ms = tonumber(args[2] or "0")
  math.randomseed(os.time() * 1000 + (id or 0) * 7919)
  index = math.random(count)
end

function delay()
  if backoffs > 0 then
    backoffs = backoffs - 1
    return retry_ms
  end
  return 0
end

function request()
  index = index % count + 1
  serial = serial + 1
  local address = string.format("10.%d.%d.%d", (id or 0) % 250, math.floor(serial / 250) % 250, serial % 250)
  return wrk.format("POST", "/zelk/v1/userPhoneLogin",
                    {["Content-Type"] = "application/x-msgpack", ["X-Forwarded-For"] = address},
                    bodies[index])
end

-- The reply is masked [code, message, data]: code 200 is 0xcc 0xc8, code 500 0xcd 0x01 0xf4.
function response(status, headers, body)
  if status == 200 and #body >= 3 and body:byte(2) == bit.bxor(0xcc, mask) and
     body:byte(3) == bit.bxor(0xc8, mask) then
    logged_in = logged_in + 1
  elseif status == 200 and #body >= 4 and body:byte(2) == bit.bxor(0xcd, mask) and
         body:byte(3) == bit.bxor(0x01, mask) and body:byte(4) == bit.bxor(0xf4, mask) then
    busy = busy + 1
    if retry_ms > 0 then backoffs = backoffs + 1 end
  else
    failures = failures + 1
  end
end

function done(summary, latency, requests)
  local total, busy_total, ok_total = 0, 0, 0
  for _, t in ipairs(threads) do
    total = total + (t:get("failures") or 0)
    busy_total = busy_total + (t:get("busy") or 0)
    ok_total = ok_total + (t:get("logged_in") or 0)
  end
  local seconds = summary.duration / 1e6
  -- The latency percentiles cover every reply, the busy ones (answered at once) included.
  io.write(string.format("login_p50_ms %.1f\nlogin_p99_ms %.1f\nreplies_per_s %.1f\n" ..
                         "logins_per_s %.1f\nbusy_replies_per_s %.1f\nnot_ok_replies %d\n",
                         latency:percentile(50) / 1000, latency:percentile(99) / 1000,
                         summary.requests / seconds, ok_total / seconds, busy_total / seconds,
                         total))
end

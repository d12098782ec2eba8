// A small client of classic WebDriver for WebKitGTK's MiniBrowser: the few calls of a puppeteer page that drive.mjs makes.
//
// WebKitWebDriver, from Debian's webkit2gtk-driver, speaks only classic
// WebDriver (HTTP and JSON, the W3C recommendation); the calls here are the
// handful the browser tests need, each one request or a poll of one, so no
// library is pinned for them.
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";

// A port no one listens on now, for the driver to take.
function freePort() {
  return new Promise((done, failed) => {
    const server = net.createServer();
    server.once("error", failed);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// WebDriver's codes for the keys the tests name, as puppeteer names them.
const keyCodes = { Tab: "\uE004", Enter: "\uE007", Escape: "\uE00C", Space: " " };

// Starts WebKitWebDriver and, through it, MiniBrowser at `width` × `height`
// CSS pixels of page, on the display DISPLAY names. `wrap` is a program that
// runs its arguments so that the browser dies with this process; `patience`
// the milliseconds any one call may take.
export async function launchWebKit({ driver, browser, wrap, width, height, patience }) {
  let server = null, port = 0;
  // another program may take the port between the look and the start: then another one
  for (let tries = 0; !server && tries < 5; ++tries) {
    port = await freePort();
    const started = spawn(wrap, [driver, `--port=${port}`], { stdio: ["ignore", "ignore", "inherit"] });
    const end = Date.now() + patience;
    let ended = false;
    started.once("exit", () => { ended = true; });
    while (!ended && Date.now() < end && !(await answers(port)))
      await pause(50);
    if (!ended && Date.now() < end)
      server = started;
    else
      started.kill("SIGKILL");
  }
  if (!server)
    throw new Error(`${driver} did not start`);

  const call = (method, where, body) => request(port, method, where, body);
  const { sessionId } = await call("POST", "/session", {
    capabilities: { alwaysMatch: {
      "webkitgtk:browserOptions": { binary: wrap, args: [browser, "--automation"] },
      timeouts: { script: patience, pageLoad: patience, implicit: 0 },
    } },
  });
  const session = (method, where, body) => call(method, `/session/${sessionId}${where}`, body);

  // the window is the page and MiniBrowser's toolbar: made as much taller as the toolbar is
  await session("POST", "/window/rect", { width, height });
  const [innerWidth, innerHeight] = await session("POST", "/execute/sync",
    { script: "return [innerWidth, innerHeight]", args: [] });
  await session("POST", "/window/rect", { width: 2 * width - innerWidth, height: 2 * height - innerHeight });

  // Runs a function in the page with its arguments, awaiting what it returns;
  // a page's exception comes back as the caller's.
  async function evaluate(fn, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn})(...Array.from(arguments).slice(0, -1)))
        .then((value) => done({ value }), (error) => done({ error: String(error && error.message || error) }));`;
    const answer = await session("POST", "/execute/async", { script, args });
    if (answer.error !== undefined)
      throw new Error(answer.error);
    return answer.value;
  }

  const pointer = (actions) => session("POST", "/actions", {
    actions: [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions }],
  });
  const press = [{ type: "pointerDown", button: 0 }, { type: "pointerUp", button: 0 }];

  let url = "about:blank";
  return {
    async goto(address) {
      await session("POST", "/url", { url: address });
      url = address;
    },
    url: () => url,
    evaluate,
    async waitForFunction(fn, { timeout, polling }, ...args) {
      const end = Date.now() + timeout;
      while (!(await evaluate(fn, ...args))) {
        if (Date.now() > end)
          throw new Error(`waited ${timeout} ms for ${fn}`);
        await pause(polling);
      }
    },
    async screenshot({ path }) {
      fs.writeFileSync(path, Buffer.from(await session("GET", "/screenshot"), "base64"));
    },
    viewport: () => ({ width, height }),
    keyboard: {
      press: (key) => session("POST", "/actions", {
        actions: [{ type: "key", id: "keyboard", actions: [{ type: "keyDown", value: keyCodes[key] ?? key },
                                                            { type: "keyUp", value: keyCodes[key] ?? key }] }],
      }),
    },
    mouse: {
      click: (x, y, { count = 1 } = {}) =>
        pointer([{ type: "pointerMove", x: Math.round(x), y: Math.round(y), origin: "viewport" },
                 ...Array(count).fill(press).flat()]),
      move: (x, y) => pointer([{ type: "pointerMove", x: Math.round(x), y: Math.round(y), origin: "viewport",
                                 duration: 100 }]),
    },
    async click(selector) {
      const element = await session("POST", "/element", { using: "css selector", value: selector });
      await session("POST", `/element/${Object.values(element)[0]}/click`, {});
    },
    async close() {
      await session("DELETE", "").catch(() => {});
      server.kill("SIGKILL");
    },
  };
}

async function answers(port) {
  try {
    await request(port, "GET", "/status");
    return true;
  } catch {
    return false;
  }
}

async function request(port, method, where, body) {
  const response = await fetch(`http://127.0.0.1:${port}${where}`, {
    method,
    headers: { "content-type": "application/json; charset=utf-8" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const { value } = await response.json();
  if (!response.ok)
    throw new Error(`${method} ${where}: ${value.error}: ${value.message}`);
  return value;
}

// Drives Lattice_Spin's page in a browser engine, one step at a time, for the browser tests.
//
//     node drive.mjs FOLDER ENGINE STEP...
//
// ENGINE is one of:
//   chromium   Debian's Chromium, headless, on SwiftShader, over the DevTools protocol
//   chromium-noop  the same on an infinitely fast GPU: ANGLE over Mesa's GL with
//              GALLIUM_NOOP=1, which discards every drawing, so that a frame costs
//              only the processor's share
//   firefox    Debian's Firefox ESR, over WebDriver BiDi, on the X display that DISPLAY
//              names: headless, it gets no WebGL here
//   webkit     Debian's WebKitGTK, its MiniBrowser on that display, over classic WebDriver
//              through WebKitWebDriver (webdriver.mjs)
// the first two through puppeteer-core; each with a new empty profile in
// FOLDER and a page of 800 × 600 CSS pixels.
// Every step waits with a deadline; what the page said and what failed is
// written to FOLDER/report.txt, one "kind text" line each, as it happens.
// Steps marked (chromium) ask what only Chromium's protocol tells.
//
//   open=URL              load the page afresh and wait for its first frame
//   hash=PARTS            change what the address carries after its #, as a person typing it
//                         would, and wait for the first frame of the page it loads (chromium)
//   view=W,H[,RATIO]      the window's size in CSS pixels and its device pixel ratio
//   phone=W,H             a phone's screen of that size in CSS pixels, at three device pixels to
//                         one, and its touch; upright or sideways as its sides say (chromium)
//   canvas=W,H            the picture's size on the page in CSS pixels; empty for its own (chromium, firefox)
//   frames=N              wait for N more frames
//   shot=NAME             save the window as FOLDER/NAME.png
//   click                 click the middle of the window
//   dblclick              double-click the middle of the window
//   move                  move the pointer across the window, clicking nothing
//   tap[=SELECTOR]        tap the middle of the window, or of the element, seen or not (chromium)
//   press=SELECTOR        click the element, such as #screen
//   key=KEY               press and release a key, such as f, Space or Tab
//   leave                 leave fullscreen, as the browser does on Escape
//   fullscreen=BOOLEAN    wait until the page is in fullscreen, or out of it
//   faded                 wait until the note and the controls have faded out
//   bar=OPACITY           wait until the controls stand at that opacity, 1 or 0
//   awake=N               wait until the page holds N screen wake locks
//   turned=ORIENTATION    wait until the page has asked the screen to keep that orientation
//   settled               wait until no fade runs
//   motion=PREFERENCE     the viewer's prefers-reduced-motion: reduce or no-preference (chromium)
//   tab=away|back         another tab in front, hiding the page; the page in front again (chromium)
//   lose, restore         the browser takes the WebGL context away, and gives it back
//   facts=NAME            note the page's title, scrollbars, note and where it ends, frames, canvas,
//                         controls and their sizes, show clock, the sponge's level, the cubes drawn and how
//   heap=NAME             collect garbage, then note the JavaScript heap in use (chromium)
//   run=SECONDS           let the page run, noting the frames every ten seconds
//   await=NAME            wait until FOLDER/NAME exists
//   clipboard=NAME        wait until the clipboard holds a new text, and note it as NAME's
//   follow=NAME           load the address that the clipboard held as NAME's, as open= does
//   installable           note each reason Chromium gives why the page could not be installed (chromium)
//   manifest              note the orientation Chromium reads in the app's manifest, and each
//                         complaint it has of the manifest (chromium)
//   preview               note the size of the picture that the page's tags offer sites
//   kept=BUILD            wait until the page's files are kept for offline play by
//                         that build's service worker alone, and the worker is active
//   audit=FORM,URL        run Lighthouse on URL as a desktop or a phone sees it: note each
//                         category's score, each audit that holds one back, and the metrics (chromium)
//   path=PATH             wait until the page draws its sponge as PATH says: culled or
//                         whole once chosen, trying culled or trying whole, or chosen for either
//   measure=SECONDS       note the frames a second over SECONDS, the renderer's main
//                         thread's milliseconds a frame and the WebGL renderer (chromium)
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { launchWebKit } from "./webdriver.mjs";

const [folder, engine, ...steps] = process.argv.slice(2);
const patience = 120_000; // ms; reached only when something is wrong
const report = fs.openSync(path.join(folder, "report.txt"), "w");
function note(kind, text) {
  fs.writeSync(report, `${kind} ${String(text).replace(/\n/g, " ")}\n`);
}
const pause = (ms) => new Promise((done) => setTimeout(done, ms));
const view = { width: 800, height: 600, deviceScaleFactor: 1 };

// A browser dies with this driver, and the driver dies with its test: the
// browser starts through a wrapper that asks the kernel to kill it when its
// parent ends, however it ends. With no program named, the wrapper runs its arguments.
function dyingWithParent(name, program = "") {
  const wrapper = path.join(folder, name);
  fs.writeFileSync(wrapper, `#!/bin/sh\nexec setpriv --pdeathsig KILL ${program} "$@"\n`, { mode: 0o755 });
  return wrapper;
}

// WebGL on the processor, without a GPU; or with a GPU that draws nothing at all
const chromiumGL = {
  swiftshader: ["--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
  noop: ["--use-gl=angle", "--use-angle=gl-egl", "--ignore-gpu-blocklist"],
};

async function launchChromium(gl = "swiftshader") {
  const browser = await puppeteer.launch({
    executablePath: dyingWithParent("chromium", "/usr/bin/chromium"),
    env: gl === "noop" ? { ...process.env, GALLIUM_NOOP: "1" } : process.env,
    headless: true,
    // heard and seen as a person hears and sees it: not muted, and with any scrollbars shown
    ignoreDefaultArgs: ["--mute-audio", "--hide-scrollbars"],
    userDataDir: path.join(folder, "profile"),
    defaultViewport: view,
    args: [
      "--no-sandbox", "--no-first-run", "--disable-background-networking", "--disable-component-update",
      "--disable-sync", "--disable-quic",
      ...chromiumGL[gl],
      // the click, not this flag, starts the music; the flag keeps a click from
      // counting for less than a person's
      "--autoplay-policy=no-user-gesture-required",
      // a busy machine starves the browser's audio thread now and then; a
      // tenth of a second of output buffer rides out what twenty milliseconds cannot
      "--audio-buffer-size=4096",
    ],
  });
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(trackScreenRequests);
  return { browser, page };
}

// What the page asks of the screen, counted on the way to the browser's own
// calls, which answer as ever: the screen wake locks it was given (each says
// whether it has been let go since), and the orientations it asked the screen
// to keep. Put in the page before its own script runs, where the driver can.
function trackScreenRequests() {
  if (window.latticeScreen)
    return;
  const asked = window.latticeScreen = { wakeLocks: [], orientations: [] };
  if (window.WakeLock) {
    const request = WakeLock.prototype.request;
    WakeLock.prototype.request = async function (...args) {
      const lock = await request.apply(this, args);
      asked.wakeLocks.push(lock);
      return lock;
    };
  }
  if (window.ScreenOrientation && ScreenOrientation.prototype.lock) {
    const lock = ScreenOrientation.prototype.lock;
    ScreenOrientation.prototype.lock = function (orientation) {
      asked.orientations.push(orientation);
      return lock.call(this, orientation);
    };
  }
}

async function launchFirefox() {
  const browser = await puppeteer.launch({
    browser: "firefox",
    protocol: "webDriverBiDi",
    executablePath: dyingWithParent("firefox", "/usr/bin/firefox-esr"),
    headless: false,
    userDataDir: path.join(folder, "profile"),
    defaultViewport: view,
  });
  // the window it opens with, sized as a new page would be
  const [page] = await browser.pages();
  await page.setViewport(view);
  await page.evaluateOnNewDocument(trackScreenRequests);
  return { browser, page };
}

// MiniBrowser lies in the folder of WebKitGTK's API version, under the system's triplet.
function miniBrowser() {
  for (const triplet of fs.readdirSync("/usr/lib"))
    for (const api of ["webkit2gtk-4.1", "webkit2gtk-4.0"]) {
      const found = path.join("/usr/lib", triplet, api, "MiniBrowser");
      if (fs.existsSync(found))
        return found;
    }
  throw new Error("no MiniBrowser: Debian's webkit2gtk-driver brings it");
}

async function launchWebKitGtk() {
  const page = await launchWebKit({ driver: "/usr/bin/WebKitWebDriver", browser: miniBrowser(),
                                    wrap: dyingWithParent("dying-with-parent"), width: view.width,
                                    height: view.height, patience });
  return { browser: null, page };
}

const launchers = { chromium: launchChromium, "chromium-noop": () => launchChromium("noop"), firefox: launchFirefox,
                    webkit: launchWebKitGtk };
if (!launchers[engine])
  throw new Error(`no such engine: ${engine}`);
const { browser, page } = await launchers[engine]();

// What the page says and what fails. Puppeteer hears it from Chromium and
// Firefox as it happens. Classic WebDriver has no console, and WebKit keeps
// its pages' console from the system's where a profile is ephemeral, as an
// automated one is: there a listener put into each page once it has loaded
// hears the page's own console calls and its uncaught errors from then on, and
// every step reads what it heard. There too the page's requests of the screen
// are counted from then on: WebKit gives a wake lock only in a gesture, so
// none is missed that it gave.
if (browser) {
  page.on("console", (message) => note(`console-${message.type()}`, message.text()));
  page.on("pageerror", (error) => note("pageerror", error.message));
  page.on("requestfailed", (request) => note("failed", `${request.url()} ${request.failure()?.errorText}`));
  page.on("response", (response) => {
    if (response.status() >= 400)
      note("failed", `${response.url()} ${response.status()}`);
  });
}
async function listenInPage() {
  if (browser)
    return;
  await page.evaluate(trackScreenRequests);
  await page.evaluate(() => {
    if (window.latticeHeard)
      return;
    const heard = window.latticeHeard = [];
    for (const kind of ["log", "info", "warn", "error"]) {
      const said = console[kind].bind(console);
      console[kind] = (...parts) => {
        heard.push([`console-${kind}`, parts.join(" ")]);
        said(...parts);
      };
    }
    addEventListener("error", (event) => heard.push(["pageerror", event.message]));
    addEventListener("unhandledrejection", (event) => heard.push(["pageerror", event.reason?.message ?? event.reason]));
  });
}
async function noteHeardInPage() {
  if (browser)
    return;
  const heard = await page.evaluate(() => (window.latticeHeard ?? []).splice(0));
  for (const [kind, text] of heard)
    note(kind, text);
}

// A step that asks what only some engines tell; Chromium on either GL tells the same.
const family = engine.replace(/-.*$/, "");
function onlyIn(...engines) {
  if (!engines.includes(family))
    throw new Error(`${engine} cannot be asked this`);
}
const session = family === "chromium" ? await page.createCDPSession() : null;

const frames = () => page.evaluate(() => window.latticeSpin.frames);
// the screen wake locks the page holds now, as the browser has them
const wakeLocksHeld = () => page.evaluate(() => window.latticeScreen.wakeLocks.filter((lock) => !lock.released).length);
let otherTab = null;
let lastCopied = "";      // what the clipboard held when last read
const copied = new Map(); // and what it held at each clipboard= step, by its name

async function open(url) {
  await noteHeardInPage();
  await page.goto("about:blank");
  await page.goto(url, { waitUntil: "load", timeout: patience });
  await listenInPage();
  await page.waitForFunction(() => window.latticeSpin && window.latticeSpin.frames > 0,
                             { timeout: patience, polling: 50 });
  const firstFrame = await page.evaluate(() => window.latticeSpin.firstFrameMs);
  note("first-frame-ms", firstFrame.toFixed(0));
}

// What the clipboard holds. Headless Chromium's own, read by the page with
// the permission to read it, the page's other permissions, such as the
// screen's wake lock, left as the browser has them; for an engine on the X
// display, that display's clipboard, which a person pastes from.
async function clipboardText() {
  if (family === "chromium") {
    await browser.defaultBrowserContext().setPermission(
      new URL(page.url()).origin, ...["clipboard-read", "clipboard-write"].map((name) =>
        ({ permission: { name }, state: "granted" })));
    return page.evaluate(() => navigator.clipboard.readText());
  }
  try {
    return execFileSync("xclip", ["-o", "-selection", "clipboard"],
                        { timeout: patience, stdio: ["ignore", "pipe", "ignore"] }).toString();
  } catch {
    return ""; // nothing on it yet
  }
}

// Lighthouse, from npm, on this browser: it opens a tab of its own. A desktop
// as its desktop preset has it, or a phone as its own default does: a
// mid-range one, its slower processor and network simulated. Each note is
// named FORM.WHAT.
async function audit(form, url) {
  const { default: lighthouse } = await import("lighthouse");
  const { default: desktop } = await import("lighthouse/core/config/desktop-config.js");
  onlyIn("chromium");
  const forms = { desktop: desktop.settings, phone: {} };
  if (!forms[form])
    throw new Error(`Lighthouse knows no such form: ${form}`);
  const port = Number(new URL(browser.wsEndpoint()).port);
  const started = Date.now();
  // Left out, as no score reads them: the pictures of the page, which cost
  // seconds on SwiftShader, and whether the browser's back-forward cache
  // keeps it, which loads the page twice more.
  const config = { extends: "lighthouse:default",
                   settings: { ...forms[form], disableFullPageScreenshot: true,
                               skipAudits: ["screenshot-thumbnails", "final-screenshot", "bf-cache"] } };
  const { lhr } = await lighthouse(url, { port, output: "json", logLevel: "error" }, config);
  note(`${form}.ms`, Date.now() - started);
  if (lhr.runtimeError)
    note(`${form}.error`, `${lhr.runtimeError.code} ${lhr.runtimeError.message}`);
  for (const warning of lhr.runWarnings)
    note(`${form}.warning`, warning);
  for (const [id, category] of Object.entries(lhr.categories)) {
    note(`${form}.${id}`, category.score);
    for (const { id: auditId, weight } of category.auditRefs) {
      const { score, title, displayValue } = lhr.audits[auditId];
      if (weight > 0 && score !== null && score < 1)
        note(`${form}.short`, `${id} ${auditId} ${score} ${title}${displayValue ? `: ${displayValue}` : ""}`);
    }
  }
  for (const metric of ["first-contentful-paint", "largest-contentful-paint", "total-blocking-time",
                        "cumulative-layout-shift", "speed-index"])
    note(`${form}.${metric}`, lhr.audits[metric].numericValue);
  for (const task of lhr.audits["long-tasks"].details?.items ?? [])
    note(`${form}.long-task`, `${task.url} at ${Math.round(task.startTime)} ms for ${Math.round(task.duration)} ms`);
}

// Over `seconds` of the page running, its frames a second, and the
// milliseconds a frame that the renderer's main thread spent on tasks, and on
// script among them, as Chromium counts them; the page's WebGL renderer.
async function measure(seconds) {
  onlyIn("chromium");
  const renderer = await page.evaluate(() => {
    const gl = document.createElement("canvas").getContext("webgl");
    const named = gl && gl.getExtension("WEBGL_debug_renderer_info");
    return named ? gl.getParameter(named.UNMASKED_RENDERER_WEBGL) : "unknown";
  });
  note("measure.renderer", renderer);
  const before = await page.metrics(), framesBefore = await frames(), started = Date.now();
  await pause(1000 * seconds);
  const after = await page.metrics(), framesAfter = await frames(), elapsed = (Date.now() - started) / 1000;
  const drawn = Math.max(1, framesAfter - framesBefore);
  note("measure.framesPerSecond", (framesAfter - framesBefore) / elapsed);
  note("measure.taskMsPerFrame", (after.TaskDuration - before.TaskDuration) * 1000 / drawn);
  note("measure.scriptMsPerFrame", (after.ScriptDuration - before.ScriptDuration) * 1000 / drawn);
}

async function run(step) {
  const [name, value = ""] = step.split(/=(.*)/s);
  switch (name) {
    case "open":
      await open(value);
      break;
    case "hash":
      onlyIn("chromium");
      await Promise.all([page.waitForNavigation({ waitUntil: "load", timeout: patience }),
                         page.evaluate((parts) => { location.hash = parts; }, value)]);
      await page.waitForFunction(() => window.latticeSpin && window.latticeSpin.frames > 0,
                                 { timeout: patience, polling: 50 });
      break;
    case "view": {
      onlyIn("chromium", "firefox");
      const [width, height, ratio = 1] = value.split(",").map(Number);
      await page.setViewport({ width, height, deviceScaleFactor: ratio });
      break;
    }
    case "phone": {
      onlyIn("chromium");
      const [width, height] = value.split(",").map(Number);
      await page.setViewport({ width, height, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
                               isLandscape: width > height });
      break;
    }
    case "canvas": {
      // the picture's own size on the page, in CSS pixels; empty for the page's own
      const [width, height] = value ? value.split(",") : ["", ""];
      await page.evaluate((w, h) => {
        const picture = document.querySelector("#picture");
        picture.style.width = w ? `${w}px` : "";
        picture.style.height = h ? `${h}px` : "";
      }, width, height);
      break;
    }
    case "frames": {
      const from = await frames();
      await page.waitForFunction((n) => window.latticeSpin.frames >= n, { timeout: patience, polling: 50 },
                                 from + Number(value));
      break;
    }
    case "shot":
      await page.screenshot({ path: path.join(folder, `${value}.png`), captureBeyondViewport: false });
      break;
    case "click": {
      const { width, height } = page.viewport();
      await page.mouse.click(width / 2, height / 2);
      break;
    }
    case "dblclick": {
      const { width, height } = page.viewport();
      await page.mouse.click(width / 2, height / 2, { count: 2 });
      break;
    }
    case "move": {
      const { width, height } = page.viewport();
      await page.mouse.move(width / 4, height / 4);
      await page.mouse.move(width / 3, height / 3, { steps: 5 });
      break;
    }
    case "press":
      await page.click(value);
      break;
    case "tap": {
      onlyIn("chromium");
      const { width, height } = page.viewport();
      const [x, y] = value ? await page.$eval(value, (element) => {
        const box = element.getBoundingClientRect();
        return [box.x + box.width / 2, box.y + box.height / 2];
      }) : [width / 2, height / 2];
      await page.touchscreen.tap(x, y);
      break;
    }
    case "leave":
      await page.evaluate(() => document.exitFullscreen());
      break;
    case "fullscreen":
      await page.waitForFunction((wanted) => Boolean(document.fullscreenElement) === wanted,
                                 { timeout: patience, polling: 50 }, value === "true");
      break;
    case "key":
      // Firefox's driver knows the space bar only by its character
      await page.keyboard.press(value === "Space" ? " " : value);
      break;
    case "faded":
      await page.waitForFunction(() => ["note", "bar"].every((id) =>
                                   getComputedStyle(document.getElementById(id)).opacity === "0"),
                                 { timeout: patience, polling: 100 });
      break;
    case "bar":
      await page.waitForFunction((wanted) => getComputedStyle(document.getElementById("bar")).opacity === wanted,
                                 { timeout: patience, polling: 50 }, value);
      break;
    case "awake": {
      const end = Date.now() + patience;
      while ((await wakeLocksHeld()) !== Number(value)) {
        if (Date.now() > end)
          throw new Error(`the page held ${await wakeLocksHeld()} screen wake locks, not ${value}`);
        await pause(50);
      }
      break;
    }
    case "turned":
      await page.waitForFunction((wanted) => window.latticeScreen.orientations.includes(wanted),
                                 { timeout: patience, polling: 50 }, value);
      break;
    case "settled":
      await page.waitForFunction(() => document.getAnimations().length === 0, { timeout: patience, polling: 50 });
      break;
    case "motion":
      onlyIn("chromium");
      await page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value }]);
      break;
    case "tab":
      onlyIn("chromium");
      if (value === "away") {
        otherTab = await browser.newPage();
        await otherTab.bringToFront();
        // asked from here: a hidden page's own timers run once a second at the most
        const end = Date.now() + patience;
        while (!(await page.evaluate(() => document.hidden))) {
          if (Date.now() > end)
            throw new Error("the page was never hidden");
          await new Promise((done) => setTimeout(done, 50));
        }
      } else {
        await page.bringToFront();
        await otherTab.close();
        await page.waitForFunction(() => !document.hidden, { timeout: patience, polling: 50 });
      }
      break;
    case "lose":
      await page.evaluate(() => {
        window.loseContext = document.getElementById("picture").getContext("webgl").getExtension("WEBGL_lose_context");
        window.loseContext.loseContext();
      });
      break;
    case "restore": {
      // from the context given back to the end of the first frame drawn after it
      const ms = await page.evaluate(() => new Promise((done) => {
        const asked = performance.now();
        const canvas = document.getElementById("picture");
        canvas.addEventListener("webglcontextrestored", () => {
          const drawn = window.latticeSpin.frames + 1;
          const wait = () => window.latticeSpin.frames >= drawn ? done(performance.now() - asked)
                                                                 : requestAnimationFrame(wait);
          requestAnimationFrame(wait);
        }, { once: true });
        window.loseContext.restoreContext();
      }));
      note("restored-ms", ms.toFixed(0));
      break;
    }
    case "facts": {
      const facts = await page.evaluate(() => {
        const root = document.documentElement;
        const canvas = document.getElementById("picture");
        const note = document.getElementById("note");
        const bar = document.getElementById("bar");
        return {
          title: document.title,
          scrollbars: root.scrollWidth > root.clientWidth || root.scrollHeight > root.clientHeight ||
                      window.innerWidth > root.clientWidth || window.innerHeight > root.clientHeight,
          note: note.textContent,
          noteOpacity: getComputedStyle(note).opacity,
          frames: window.latticeSpin.frames,
          canvas: `${canvas.width}x${canvas.height}`,
          window: `${window.innerWidth}x${window.innerHeight}`,
          ratio: window.devicePixelRatio,
          fullscreen: Boolean(document.fullscreenElement),
          playLabel: document.getElementById("play").textContent,
          // each button's size in CSS pixels, as a finger or a pointer finds it
          buttons: Array.from(bar.querySelectorAll("button"), (button) => {
            const box = button.getBoundingClientRect();
            return `${box.width}x${box.height}`;
          }).join(" "),
          noteBottom: note.getBoundingClientRect().bottom,
          screenLabel: document.getElementById("screen").textContent,
          barOpacity: getComputedStyle(bar).opacity,
          focused: document.activeElement.id,
          showSeconds: window.latticeSpin.showSeconds(),
          level: window.latticeSpin.level(),
          cubesDrawn: window.latticeSpin.cubesDrawn(),
          path: window.latticeSpin.path(),
          wallMs: performance.now(),
        };
      });
      for (const [key, fact] of Object.entries(facts))
        note(`${value}.${key}`, fact);
      break;
    }
    case "heap": {
      onlyIn("chromium");
      await session.send("HeapProfiler.collectGarbage");
      const { JSHeapUsedSize } = await page.metrics();
      note(`${value}.heap`, JSHeapUsedSize);
      break;
    }
    case "run": {
      const end = Date.now() + 1000 * Number(value);
      while (Date.now() < end) {
        await new Promise((done) => setTimeout(done, Math.min(10_000, end - Date.now())));
        note("frames", await frames());
      }
      break;
    }
    case "await": {
      const wanted = path.join(folder, value);
      const end = Date.now() + 10 * patience;
      while (!fs.existsSync(wanted) && Date.now() < end)
        await new Promise((done) => setTimeout(done, 50));
      break;
    }
    case "clipboard": {
      const end = Date.now() + patience;
      while ((await clipboardText()) === lastCopied) {
        if (Date.now() > end)
          throw new Error("nothing new came on the clipboard");
        await pause(100);
      }
      lastCopied = await clipboardText();
      copied.set(value, lastCopied);
      note(`${value}.clipboard`, lastCopied);
      break;
    }
    case "follow":
      await open(copied.get(value));
      break;
    case "installable": {
      onlyIn("chromium");
      const { installabilityErrors } = await session.send("Page.getInstallabilityErrors");
      for (const error of installabilityErrors)
        note("not-installable", `${error.errorId} ${error.errorArguments.map((a) => a.value).join(" ")}`);
      break;
    }
    case "manifest": {
      onlyIn("chromium");
      const { errors, manifest } = await session.send("Page.getAppManifest");
      for (const error of errors)
        note("manifest-error", error.message);
      // Chromium names it as its own code does, in capitals
      note("manifest.orientation", (manifest?.orientation ?? "").toLowerCase());
      break;
    }
    case "preview": {
      const size = await page.evaluate(() => new Promise((done) => {
        const tag = document.querySelector('meta[property="og:image"]');
        const picture = new Image();
        picture.onload = () => done(`${picture.naturalWidth}x${picture.naturalHeight}`);
        picture.onerror = () => done("none");
        picture.src = tag ? tag.content : "";
      }));
      note("preview", size);
      break;
    }
    case "kept":
      await page.waitForFunction(async (build) => {
        const names = await caches.keys();
        const worker = await navigator.serviceWorker.getRegistration();
        return names.length === 1 && names[0].endsWith(` ${build}`) && worker && worker.active &&
               worker.active.state === "activated" && !worker.installing && !worker.waiting;
      }, { timeout: patience, polling: 100 }, value);
      note("kept", value);
      break;
    case "audit": {
      const [form, url] = value.split(/,(.*)/s);
      await audit(form, url);
      break;
    }
    case "path":
      await page.waitForFunction((wanted) => {
        const path = window.latticeSpin.path();
        return wanted === "chosen" ? path !== "" && !path.startsWith("trying") : path === wanted;
      }, { timeout: patience, polling: 50 }, value);
      break;
    case "measure":
      await measure(Number(value));
      break;
    default:
      throw new Error(`no such step: ${step}`);
  }
}

let status = 0;
try {
  for (const step of steps) {
    await run(step);
    await noteHeardInPage();
    note("done", step);
  }
} catch (error) {
  await noteHeardInPage().catch(() => {});
  note("driver-error", error.message);
  status = 1;
} finally {
  await (browser ?? page).close();
  fs.closeSync(report);
}
process.exit(status);

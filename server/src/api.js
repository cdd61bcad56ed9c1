'use strict';

const express = require('express');
const { HttpError } = require('./rules');
const { authenticate } = require('./routes/common');
const { authRoutes } = require('./routes/auth');
const { friendsRoutes } = require('./routes/friends');
const { usersRoutes } = require('./routes/users');
const { transfersRoutes } = require('./routes/transfers');
const { chatRoutes } = require('./routes/chat');
const { iceServersRoutes } = require('./routes/iceservers');

// Bodies are read in full before anything else happens, so each route gets
// only the room it needs. Signing in needs a few fields; the profile update
// carries a picture as a data URL of up to 3 MiB.
const BODY_LIMITS = { auth: '8kb', profile: '4mb', other: '64kb' };
// No request of this API nests deeper than 2; parsing a body of millions of
// brackets would hold the event loop for seconds.
const MAX_JSON_DEPTH = 20;

// True when the UTF-8 JSON text opens more than `max` arrays or objects at
// once. In UTF-8 every byte of a multi-byte character is >= 0x80, so the
// ASCII brackets, quotes and backslashes found here are the real ones.
function nestsDeeperThan(buf, max) {
  let depth = 0;
  let inString = false;
  for (let i = 0; i < buf.length; i += 1) {
    const c = buf[i];
    if (inString) {
      if (c === 0x5c) i += 1;
      else if (c === 0x22) inString = false;
    } else if (c === 0x22) {
      inString = true;
    } else if (c === 0x5b || c === 0x7b) {
      depth += 1;
      if (depth > max) return true;
    } else if (c === 0x5d || c === 0x7d) {
      depth -= 1;
    }
  }
  return false;
}

function jsonBody(limit) {
  return express.json({
    limit,
    verify(req, res, buf, encoding) {
      // The scan reads bytes; other encodings could hide brackets from it.
      if (encoding !== 'utf-8') throw new HttpError(415, 'JSON bodies must be UTF-8');
      if (nestsDeeperThan(buf, MAX_JSON_DEPTH)) {
        throw new HttpError(400, `JSON body is nested too deeply (at most ${MAX_JSON_DEPTH} levels)`);
      }
    },
  });
}

function createApi({ store, hub, log, passwordCost, signIns, chatLimiter, turnIssuer }) {
  const app = express();
  app.disable('x-powered-by');
  // Plain key=value parsing: a repeated or bracketed key must not turn a
  // query value into an object.
  app.set('query parser', 'simple');

  const requireAuth = authenticate(store);
  const ctx = { store, hub, requireAuth, passwordCost, signIns, chatLimiter, turnIssuer };

  const api = express.Router();
  api.use('/auth', jsonBody(BODY_LIMITS.auth), authRoutes(ctx));
  // Everything below needs a session, checked before a large body is read.
  api.use(requireAuth);
  api.patch('/users/:userId', jsonBody(BODY_LIMITS.profile));
  api.use(jsonBody(BODY_LIMITS.other));
  api.use('/friends', friendsRoutes(ctx));
  api.use('/users', usersRoutes(ctx));
  api.use('/transfers', transfersRoutes(ctx));
  api.use('/chat', chatRoutes(ctx));
  api.use('/ice-servers', iceServersRoutes(ctx));

  app.use('/api', api);
  app.use((req, res, next) => next(new HttpError(404, 'Not found')));

  // eslint-disable-next-line no-unused-vars
  app.use((err, req, res, next) => {
    if (err instanceof HttpError) {
      if (err.retryAfter) res.set('Retry-After', String(err.retryAfter));
      return res.status(err.status).json({ error: err.message });
    }
    if (err && err.type === 'entity.parse.failed') return res.status(400).json({ error: 'Malformed JSON body' });
    if (err && err.type === 'entity.too.large') return res.status(413).json({ error: 'Request body is too large' });
    if (err && Number.isInteger(err.status) && err.status >= 400 && err.status < 500) {
      return res.status(err.status).json({ error: err.expose && err.message ? err.message : 'Bad request' });
    }
    log.error(`Unhandled error on ${req.method} ${req.path}:`, err);
    return res.status(500).json({ error: 'Internal server error' });
  });

  return app;
}

module.exports = { createApi, nestsDeeperThan, MAX_JSON_DEPTH };

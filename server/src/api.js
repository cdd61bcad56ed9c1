'use strict';

const express = require('express');
const { HttpError } = require('./rules');
const { authenticate } = require('./routes/common');
const { authRoutes } = require('./routes/auth');
const { friendsRoutes } = require('./routes/friends');
const { usersRoutes } = require('./routes/users');
const { transfersRoutes } = require('./routes/transfers');
const { chatRoutes } = require('./routes/chat');

// Profile pictures travel as data URLs of up to 3 MiB inside the JSON body.
const BODY_LIMIT = '5mb';

function createApi({ store, hub, log, passwordCost, signIns, chatLimiter }) {
  const app = express();
  app.disable('x-powered-by');
  // Plain key=value parsing: a repeated or bracketed key must not turn a
  // query value into an object.
  app.set('query parser', 'simple');

  const requireAuth = authenticate(store);
  const ctx = { store, hub, requireAuth, passwordCost, signIns, chatLimiter };

  const api = express.Router();
  api.use(express.json({ limit: BODY_LIMIT }));
  api.use('/auth', authRoutes(ctx));
  api.use(requireAuth);
  api.use('/friends', friendsRoutes(ctx));
  api.use('/users', usersRoutes(ctx));
  api.use('/transfers', transfersRoutes(ctx));
  api.use('/chat', chatRoutes(ctx));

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

module.exports = { createApi };

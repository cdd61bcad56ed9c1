'use strict';

const express = require('express');
const { HttpError } = require('../rules');
const { ownUserRecord } = require('../records');
const security = require('../security');
const { handle, bodyOf } = require('./common');

const EMAIL_SHAPE = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
const USERNAME_SHAPE = /^[a-zA-Z0-9_-]{3,20}$/;
const MIN_PASSWORD_LENGTH = 8;

function validateRegistration({ email, password, username }) {
  if (typeof email !== 'string' || email.trim().length > 254 || !EMAIL_SHAPE.test(email.trim())) {
    throw new HttpError(400, 'Please enter a valid email address');
  }
  if (typeof password !== 'string' || password.length < MIN_PASSWORD_LENGTH) {
    throw new HttpError(400, `Password must be at least ${MIN_PASSWORD_LENGTH} characters`);
  }
  if (typeof username !== 'string' || !USERNAME_SHAPE.test(username)) {
    throw new HttpError(400, 'Username must be 3 to 20 characters: letters, digits, _ or -');
  }
}

function rejectDuplicates(store, email, username) {
  if (store.userByEmail(email)) throw new HttpError(409, 'An account with this email already exists');
  if (store.userByUsername(username)) throw new HttpError(409, 'This username is already taken');
}

function startSession(store, user) {
  const token = security.newToken();
  store.insertSession(security.hashToken(token), user.id);
  return { user: ownUserRecord(user), token };
}

async function registerAccount(store, { email, password, username }, cost) {
  rejectDuplicates(store, email, username);
  const passwordHash = await security.hashPassword(password, cost);
  try {
    return store.insertUser({ email, username, passwordHash });
  } catch (err) {
    // Another registration for the same name may have won while hashing.
    if (err && err.code === 'SQLITE_CONSTRAINT_UNIQUE') {
      rejectDuplicates(store, email, username);
      throw new HttpError(409, 'An account with this email or username already exists');
    }
    throw err;
  }
}

function authRoutes({ store, hub, requireAuth, passwordCost, signIns }) {
  const router = express.Router();

  router.post('/register', handle(async (req, res) => {
    const body = bodyOf(req);
    validateRegistration(body);
    const user = await registerAccount(store, body, passwordCost);
    res.status(201).json(startSession(store, user));
  }));

  router.post('/login', handle(async (req, res) => {
    const { email, password } = bodyOf(req);
    if (typeof email !== 'string' || typeof password !== 'string' || !email.trim() || !password) {
      throw new HttpError(400, 'Email and password are required');
    }
    // Unknown addresses are counted too, or the throttle would tell which exist.
    const settle = signIns.admit(email.trim().toLowerCase(), req.ip || '');
    let valid = false;
    let user;
    try {
      user = store.userByEmail(email);
      valid = user
        ? await security.verifyPassword(password, user.password_hash)
        : await security.burnPasswordCheck(password, passwordCost);
    } finally {
      settle(valid);
    }
    if (!valid) throw new HttpError(401, 'Invalid email or password');
    res.json(startSession(store, user));
  }));

  router.post('/logout', requireAuth, handle((req, res) => {
    store.deleteSession(req.tokenHash);
    hub.dropToken(req.tokenHash);
    res.json({ ok: true });
  }));

  router.get('/me', requireAuth, (req, res) => {
    res.json({ user: ownUserRecord(req.user) });
  });

  return router;
}

module.exports = { authRoutes };
